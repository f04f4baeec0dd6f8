// A cell of the relative list edited in the real main window while the
// project's connection is lent to a statement beside the window (the
// colours' or the map's commit): the edit is stored once the connection is
// back, without a word of the loan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "TestSupport.h"
#include "model/RelativeListData.h"
#include "model/RelativeListFixture.h"
#include "model/SegmentMapCheck.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/LoanBeside.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/ListBox.h"

namespace {

using namespace RelativeListData;

class ListEditMeetsALoanTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    window = StartProgram<MainWindow>(project);
    RelativeListFixture::SetUp();
    Link(own, profile, "?");
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->DetailedList();
    list = page->RelativeListBox();
    window->show();
    frame->SelectPage(Page::RelativeList);
    QApplication::processEvents();
  }
  void TearDown() override {
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
  }
  int RowOf(const QString& name) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->Cell(r, ColRelative) == name) return r;
    return -1;
  }
  QString Stored(qint64 relative) {
    RowSetPtr rs = Db()->Select("Select FamilyGroup from ProfileToRelative where RelativeId = ? and ProfileId = ?",
                                {relative, profile});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("(none)");
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  RelativeListContainer* page = nullptr;
  ui::ListBox* list = nullptr;
};

TEST_F(ListEditMeetsALoanTest, AnEditIsStoredOnceTheConnectionIsBack) {
  const qint64 ann = Rel({.name = "Ann", .cms = 60});
  const int i = page->SourceList()->findText("All Sources");
  ASSERT_GE(i, 0);
  page->SourceList()->setCurrentIndex(i);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Filling() && RowOf("Ann") >= 0; }));
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking() && !Db()->IsLent(); }));
  messages->shown.clear();

  LoanBeside loan;
  loan.Lend();
  ASSERT_TRUE(QTest::qWaitFor([&] { return loan.Lent(); }));
  // As Return ends the cell's edit: the typed text, then the list's handler.
  const int row = RowOf("Ann");
  list->SetCell(row, ColFamilyGroup, "Hall");
  page->RelativeListBox_CellAction(row, ColFamilyGroup);
  loan.Release();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Db()->IsLent() && Stored(ann) == "Hall"; }));
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  EXPECT_EQ(list->Cell(RowOf("Ann"), ColFamilyGroup), "Hall");
}

}  // namespace
