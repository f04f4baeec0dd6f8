// The GEDCOM import window's write pressed while the project's connection
// is lent to a statement beside the window (the colours' or the map's
// commit): its questions and its write wait for the connection, and the
// ancestors are written once it is back, without a word of the loan.
#include <QTest>

#include "ImportWindowsFixture.h"
#include "model/SegmentMapCheck.h"
#include "pages/gedcom/GedcomImport.h"
#include "shell/LoanBeside.h"

namespace {

using GedcomWriteMeetsALoanTest = ImportWindowTest;

TEST_F(GedcomWriteMeetsALoanTest, TheWriteWaitsForTheConnection) {
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", "Old"));
  ShowPage(Page::Ancestors);
  window->nextFile = QStringLiteral(TARNWICK_FIXTURES "/gedcom/three-generations.ged");
  auto w = std::make_unique<GedcomImport>(window.get());
  w->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Busy() && w->AncestorList->RowCount() == 7; }, 30000));
  w->NameSearch->setText("carter, t");
  w->NameSearch_KeyUp("\r");
  ASSERT_TRUE(w->btnSaveAncestors->isEnabled());
  messages->shown.clear();

  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  messages->yesNoAnswers = {true};  // the same person
  w->btnSaveAncestors_MouseUp();
  // Nothing of it meets the loan: its question waits too.
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return messages->shown.size() >= 2; }));
  EXPECT_EQ(messages->Texts(),
            (QStringList{"Is Carter, Tom the same person as Profile Person?", "Gedcom load complete"}));
  EXPECT_EQ(Entries(own).size(), 7);
  w->close();
}

}  // namespace
