#pragma once
// A list filled a part at a time: the first part at once, each next one in a
// later turn of the event loop (a 0-ms timer), each sized from the time the
// last one took. Starting a fill, or Stop, ends the one under way; the rows
// it listed stay. While the project's connection is lent to a commit beside
// the window, no part runs: the next one runs once it is back
// (core/LoanWait), as the tasks' next slices do.

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "core/ChunkSizer.h"

namespace ui {

class PartFill {
 public:
  // Lists at most `rows` more rows; false when nothing is left. One object
  // runs every part of a fill: what a mutable part keeps carries to the next.
  using Part = std::function<bool(size_t rows)>;
  // Runs once after the last part.
  using End = std::function<void()>;
  // Where End runs: right after the last part, or, when the fill took more
  // than one part, in a turn of its own (an end step that sorts a long list
  // costs a part's time of its own).
  enum class EndTurn { AfterLastPart, OwnTurn };
  // The first part is small, so that the first rows show at once.
  static constexpr size_t kFirst = 200, kFloor = 50, kCeiling = size_t{1} << 20;
  // The time a part is sized to. Each part also costs the view a layout of
  // every row listed so far and a repaint, in the next turn: parts much
  // shorter than that make a long list's cost per row grow with its length.
  static constexpr qint64 kPartNanos = 40'000'000;
  static constexpr int kWaitMillis = 10;

  // The timers run in owner's thread and die with it.
  explicit PartFill(QObject* owner) : owner_(owner) {}
  PartFill(const PartFill&) = delete;
  PartFill& operator=(const PartFill&) = delete;

  // Ends the fill under way, then runs the first part of this one.
  void Start(Part part, End end = nullptr, EndTurn endTurn = EndTurn::AfterLastPart);
  bool Active() const { return part_ != nullptr; }
  // Runs the next part now; false once the fill has ended.
  bool Next();
  // Runs the rest now: work over the whole list needs every row, and the
  // caller cannot wait for them (it blocks while the connection is lent).
  void Finish();
  // Runs command once the whole list is listed: at once when no fill is
  // under way, otherwise right after the fill's end step, the rest listed
  // meanwhile in the fill's own parts, each a turn of the event loop.
  // Asked again under the same key before then, it runs once. Starting a
  // fill, or Stop, drops it: that list is not the one it was asked over.
  void WhenWhole(const QString& key, std::function<void()> command);
  void Stop();
  // The project's connection is lent to another thread now.
  static bool ConnectionLent();
  // Called by a part that could list nothing now (what it reads is busy,
  // or waits for an older file's update beside the window): the next part
  // runs a little later, of the same size. What the status line says
  // meanwhile is the caller's.
  void Wait() { waiting_ = true; }

 private:
  QObject* owner_;
  std::shared_ptr<Part> part_;
  End end_;
  ChunkSizer sizer_{kFirst, kFloor, kCeiling, kPartNanos};
  quint64 serial_ = 0;
  bool waiting_ = false;
  EndTurn endTurn_ = EndTurn::AfterLastPart;
  int partsRun_ = 0;
  struct Command {
    QString key;
    std::function<void()> run;
  };
  std::vector<Command> whenWhole_;
};

}  // namespace ui
