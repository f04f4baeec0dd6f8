#pragma once
// A page's write in the real main window, chosen while a maintenance
// routine holds its transaction open: refused in plain words before any
// question of its own, writing nothing into the routine's transaction.
// Chosen again while a statement beside the window holds the connection,
// it is carried out once the connection is back, with no word of the loan
// or of a failed write; chosen during a short commit beside the window, once
// its loan and then its hold are gone, with no refusal either.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "HeldRoutine.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/LoanWait.h"
#include "model/SegmentMapCheck.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"

// How the page is shown, how the write is chosen, and what the page shows
// after it was refused. once: a write that leaves nothing to change when
// chosen again (a removal, a hide), not tried during a commit.
struct PageWrite {
  const char* name;
  std::function<void()> show;
  std::function<void()> choose;
  std::function<void()> refused = [] {};
  bool once = false;
};

namespace page_write {
inline qint64 Changes() {
  RowSetPtr rs = Db()->Select(QStringLiteral("Select total_changes()"));
  return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
}
inline bool Settle() {
  return QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); });
}
// Its own questions only.
inline void ExpectOwnQuestionsOnly(MessageRecorder& messages) {
  for (const QString& said : messages->Texts()) {
    EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.contains("Error", Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_FALSE(said.startsWith("Other work")) << said.toStdString();
  }
}
}  // namespace page_write

// Chosen during a short commit beside the window: nothing written once the
// loan is back but the hold is not; stored after the hold, with no refusal.
inline void ExpectPutOffForACommit(MainFrame* frame, MessageRecorder& messages, const PageWrite& w) {
  using namespace page_write;
  SCOPED_TRACE(w.name);
  w.show();
  ASSERT_TRUE(Settle());
  const qint64 held = Changes();
  messages->shown.clear();
  messages->yesNoAnswers = {true, true};
  {
    CommitLoan commit;
    commit.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return commit.Lent(); }));
    w.choose();
    commit.Release();
    bool drained = false;
    AfterLoan(frame, [&] { drained = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return drained; }));
    EXPECT_EQ(Changes(), held) << "written while the commit still held the project";
    commit.EndHold();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Changes() > held; }))
        << messages->Texts().join('|').toStdString();
  }
  ExpectOwnQuestionsOnly(messages);
}

inline void ExpectRefusedThenTakenUp(MainFrame* frame, MessageRecorder& messages, const PageWrite& w) {
  using namespace page_write;
  SCOPED_TRACE(w.name);
  w.show();
  ASSERT_TRUE(Settle());
  bool fail = false;
  MaintenanceRunner* runner = frame->OptionsPage()->DatabaseRoutines()->ProcessData();
  ASSERT_TRUE(StartHeldRoutine(*runner, fail));
  const qint64 before = Changes();
  messages->shown.clear();
  messages->yesNoAnswers = {true, true};
  w.choose();
  EXPECT_EQ(messages->Texts(), QStringList{"Other work on the database is running, try again when it finishes"});
  EXPECT_EQ(Changes(), before);
  w.refused();
  fail = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !App().MaintenanceRunning() && !runner->isRunning(); }));

  w.show();
  ASSERT_TRUE(Settle());
  const qint64 ready = Changes();
  messages->shown.clear();
  messages->yesNoAnswers = {true, true};
  {
    LoanBeside loan;
    loan.Lend();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
    w.choose();
    loan.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Changes() > ready; }))
        << messages->Texts().join('|').toStdString();
  }
  ExpectOwnQuestionsOnly(messages);
  if (!w.once) ExpectPutOffForACommit(frame, messages, w);
}
