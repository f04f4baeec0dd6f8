#include "ui/PartFill.h"

#include <QElapsedTimer>
#include <QTimer>
#include <utility>

#include "core/App.h"
#include "core/Database.h"
#include "core/LoanWait.h"

namespace ui {

void PartFill::Start(Part part, End end, EndTurn endTurn) {
  Stop();
  if (part) part_ = std::make_shared<Part>(std::move(part));
  end_ = std::move(end);
  endTurn_ = endTurn;
  partsRun_ = 0;
  sizer_ = ChunkSizer(kFirst, kFloor, kCeiling, kPartNanos);
  Next();
}

bool PartFill::Next() {
  if (!part_) return false;
  const quint64 serial = serial_;
  QElapsedTimer took;
  took.start();
  const size_t asked = sizer_.Size();
  // Held here: the part may end its fill, which drops part_. Not a copy:
  // a copy of a mutable part would lose what this part keeps.
  const std::shared_ptr<Part> part = part_;
  waiting_ = false;
  // A part never meets the connection lent to a commit beside the window:
  // it runs once the commit has given it back, woken by the loan's end as
  // the tasks are.
  if (ConnectionLent()) {
    ResumeAfterLoan(owner_, [this, serial] {
      if (serial_ == serial) Next();
    });
    return true;
  }
  const bool more = (*part)(asked);
  // The part itself may have ended this fill, or started another.
  if (serial != serial_) return false;
  if (std::exchange(waiting_, false)) {
    QTimer::singleShot(kWaitMillis, owner_, [this, serial] {
      if (serial_ == serial) Next();
    });
    return true;
  }
  sizer_.Took(asked, took.nsecsElapsed());
  ++partsRun_;
  if (!more && endTurn_ == EndTurn::OwnTurn && partsRun_ > 1) {
    // The end step follows in the next turn, the fill under way till then.
    endTurn_ = EndTurn::AfterLastPart;
    part_ = std::make_shared<Part>([](size_t) { return false; });
  } else if (!more) {
    End end = std::move(end_);
    std::vector<Command> whole = std::move(whenWhole_);
    Stop();
    if (end) end();
    // An end step or a command that begins another fill leaves a list that
    // is not whole: what waits after it is dropped.
    const quint64 ended = serial_;
    for (Command& c : whole) {
      if (serial_ != ended || Active()) break;
      c.run();
    }
    return false;
  }
  QTimer::singleShot(0, owner_, [this, serial] {
    if (serial_ == serial) Next();
  });
  return true;
}

bool PartFill::ConnectionLent() { return App().Project().IsLent(); }

void PartFill::Finish() {
  // Each part here waits for a loan to end: the command needs every row now.
  while (Active()) {
    if (ConnectionLent()) App().Project().WaitReturned();
    if (!Next()) break;
  }
}

void PartFill::WhenWhole(const QString& key, std::function<void()> command) {
  if (!command) return;
  if (!Active()) {
    command();
    return;
  }
  for (const Command& c : whenWhole_)
    if (!key.isEmpty() && c.key == key) return;
  whenWhole_.push_back({key, std::move(command)});
}

void PartFill::Stop() {
  part_ = nullptr;
  end_ = nullptr;
  whenWhole_.clear();
  ++serial_;
}

}  // namespace ui
