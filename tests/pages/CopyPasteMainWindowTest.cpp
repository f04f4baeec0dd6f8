// The Copy/Paste Web Data page inside the real main window, offscreen:
// reached with F12, a pasted page listed and saved with the status line of
// the window, and its relatives handed to the relative list page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include "PageWriteMeetsARoutine.h"
#include "core/UserOptions.h"
#include "model/RelativeListData.h"
#include "model/RelativeListFixture.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/ProgramStart.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"

namespace {

ClipboardData FixturePage(const QString& stem) {
  auto read = [](const QString& name) {
    QFile f(QStringLiteral(TARNWICK_FIXTURES "/webpages/") + name);
    return f.open(QIODevice::ReadOnly) ? WebPasteText::ToCrLf(QString::fromUtf8(f.readAll())) : QString();
  };
  ClipboardData c;
  c.Html = read(stem + ".html");
  c.Text = read(stem + ".txt");
  c.HasHtml = !c.Html.isEmpty();
  return c;
}

class CopyPasteMainWindowTest : public RelativeListFixture {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    window = StartProgram<MainWindow>(project);
    RelativeListFixture::SetUp();
    window->LoadProfileNames();
    window->SwitchProfile(profile);
    App().AppLoaded = true;
    frame = window->Frame();
    page = frame->CopyPasteWeb();
    window->resize(1280, 760);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    App().AppLoaded = false;
    App().SetMainHooks(nullptr);
    window.reset();
    SetTestProfile(nullptr);
    QLocale::setDefault(QLocale::c());
  }
  void Choose(const QString& name) {
    const int i = page->SourceList()->findText(name);
    ASSERT_GT(i, 0) << name.toStdString();
    page->SourceList()->setCurrentIndex(i);
  }
  static void Click(ui::CustomButton* b) { b->MouseUp(b, 1, 1); }
  static QStringList Column(ui::ListBox* list, int c) {
    QStringList out;
    for (int r = 0; r <= list->LastIndex(); ++r) out << list->Cell(r, c);
    return out;
  }

  std::unique_ptr<MainWindow> window;
  MainFrame* frame = nullptr;
  CopyPasteWebData* page = nullptr;
};

TEST_F(CopyPasteMainWindowTest, PasteSaveAndHandToTheRelativeList) {
  auto* command = window->findChild<QAction*>("UtilitiesCopyPasteWebData");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F12));
  command->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(page->isVisible());
  EXPECT_GT(page->SourceList()->count(), 1);  // filled when the page is shown

  Choose("FTDNA");
  page->ReadClipboard = [] { return FixturePage("ftdna-list"); };
  Click(page->PasteRelativeBtn());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join('|').toStdString();
  ui::ListBox* list = page->DataListBox();
  EXPECT_EQ(Column(list, 0), (QStringList{"Jane Smith", "Bob Jones"}));
  EXPECT_EQ(Column(list, 3), (QStringList{"123.0", "1234.0"}));
  EXPECT_TRUE(page->UpdateRelativeBtn()->isEnabled());

  Click(page->UpdateRelativeBtn());
  EXPECT_EQ(frame->Status()->text(), "2 added/updated and 0 skipped");
  EXPECT_EQ(list->RowCount(), 0);

  // Pasted again, the rows carry the stored relatives; the command hands
  // them to the relative list page, which it empties first.
  Click(page->PasteRelativeBtn());
  ASSERT_EQ(list->RowCount(), 2);
  EXPECT_EQ(Column(list, 6), (QStringList{"", ""}));
  ui::ListBox* relatives = frame->DetailedList()->RelativeListBox();
  relatives->AddRow(QStringList{"", "Left Over"});
  QMenu menu;
  page->DataListBox_ConstructContextualMenu(menu, 0, 0);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "Add Relatives to Relative List");
  page->DataListBox_ContextualMenuAction(menu.actions()[0]);
  QStringList names = Column(relatives, RelativeListData::ColRelative);
  names.sort();
  EXPECT_EQ(names, (QStringList{"Bob Jones", "Jane Smith"}));

  // The page's own parser methods read the clipboard and show what they read.
  page->Data.DataType = 3;
  page->ReadClipboard = [] { return FixturePage("myheritage-segments"); };
  EXPECT_EQ(page->GetMHProfileKey(), "D-AAAAAAAA-1111-4111-8111-000000000001~D-BBBBBBBB-2222-4222-8222-000000000001");
  EXPECT_TRUE(page->WebData()->toPlainText().contains("&match_ids="));
}

// A pasted page saved while a routine holds the project stays listed to be
// saved; saved during a loan, it is stored once the connection is back.
TEST_F(CopyPasteMainWindowTest, ASaveMeetsARoutineAndALoan) {
  const PageWrite w = {"Update Relatives",
                       [&] {
                         frame->SelectPage(Page::CopyPaste);
                         QApplication::processEvents();
                         Choose("FTDNA");
                         page->ReadClipboard = [] { return FixturePage("ftdna-list"); };
                         Click(page->PasteRelativeBtn());
                       },
                       [&] { Click(page->UpdateRelativeBtn()); },
                       [&] {
                         EXPECT_EQ(page->DataListBox()->RowCount(), 2);
                         EXPECT_TRUE(page->UpdateRelativeBtn()->isEnabled());
                       }};
  ExpectRefusedThenTakenUp(frame, messages, w);
}

}  // namespace
