// The Copy/Paste Web Data page with its real widgets, offscreen.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "core/UserOptions.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/PasteClipboard.h"
#include "ui/UiTestSupport.h"

namespace {

// Drives the paste page with its real widgets against a test project that holds one profile and
// that profile's own relative. The fixture stores these rows and sets the current profile before
// it builds the page, and collects messages and status text in recorders. A test fills the source
// list through OnPageChange, picks a source by name, and puts a page on the system clipboard or
// swaps in its own ReadClipboard. It then clicks the buttons and looks at list cells, button
// states and recorded messages.
QString FixtureText(const QString& name) {
  QFile f(QStringLiteral(TARNWICK_FIXTURES "/webpages/") + name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class CopyPasteWebDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Number texts such as "74.4" must not depend on the machine's locale; TearDown puts the C
    // locale back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    App().SetMainHooks(&hooks);
    // The relative is added first because the profile row stores its id.
    own = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Me")).Set("DataSource", 1));
    profile = Db()->AddRow("Profiles", DatabaseRow().Set("Name", QString("Me")).Set("RelativeId", own));
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    SetTestProfile(p, hooks);
    page = std::make_unique<CopyPasteWebData>();
    page->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The page goes while the hooks are still registered. They are unregistered afterwards so that
    // App keeps no pointer to a member of a finished fixture.
    page.reset();
    App().SetMainHooks(nullptr);
    QLocale::setDefault(QLocale::c());
  }
  void Choose(const QString& name) {
    const int i = page->SourceList()->findText(name);
    // Index 0 is "Select Source" and a name that is not found gives -1, so both fail here. The
    // assertion ends only this helper, not the calling test.
    ASSERT_GT(i, 0) << name.toStdString();
    page->SourceList()->setCurrentIndex(i);
  }
  // Calls the button's handler directly, so Qt's event delivery, which holds mouse events back
  // from disabled widgets, plays no part.
  static void Click(ui::CustomButton* b) { b->MouseUp(b, 1, 1); }
  // The page's copied HTML body and text on the system clipboard, the way
  // a browser leaves them on a desktop without the Windows format.
  static void CopyToClipboard(const QString& stem, const QString& address) {
    auto* mime = new QMimeData;
    const QString html = FixtureText(stem + ".html");
    // Whatever precedes the html tag is dropped; the header lines a test expects in front of it
    // must come from the clipboard reader. Without the tag indexOf gives -1 and mid returns the
    // whole text.
    mime->setHtml(html.mid(html.indexOf("<html>")));
    QString text = FixtureText(stem + ".txt");
    // Only line feeds go onto the clipboard, so the line ends with a carriage return that a test
    // finds afterwards were put in by the reader.
    text.replace("\r\n", "\n");
    mime->setText(text);
    const QString url = address + "\nTitle";
    // This format is UTF-16: the address, a line feed, the title. QString counts 16-bit units, so
    // the byte length is twice its size. QByteArray copies the bytes, so url may go out of scope.
    mime->setData("text/x-moz-url", QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2));
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
  }
  QStringList Column(ui::ListBox* list, int c) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, c);
    return out;
  }

  TestProject project;
  MessageRecorder messages;
  RecordingHooks hooks;
  qint64 own = -1;
  qint64 profile = -1;
  std::unique_ptr<CopyPasteWebData> page;
};

TEST_F(CopyPasteWebDataTest, FormAsCreated) {
  EXPECT_EQ(page->size(), QSize(1240, 650));
  // Of the update buttons only this one starts disabled; the other two stay enabled until
  // OnPageChange finds no source chosen and disables them.
  EXPECT_FALSE(page->UpdateSegmentsBtn()->isEnabled());
  for (auto* b : {page->PasteRelativeBtn(), page->PasteSegmentsBtn(), page->PasteICWsBtn(), page->UpdateRelativeBtn(),
                  page->UpdateICWsBtn()})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(page->DataListBox()->isVisible());
  EXPECT_TRUE(page->SegmentListBox()->isVisible());
  // The two lists lie on the same rectangle; a paste shows one and hides the other.
  EXPECT_EQ(page->DataListBox()->geometry(), page->SegmentListBox()->geometry());
  // The constructor leaves the source list empty; OnPageChange fills it.
  EXPECT_EQ(page->SourceList()->count(), 0);
  // Split at the full line end, so a lone line feed inside the text would join two lines and
  // change the count of 25.
  const QStringList instructions = CopyPasteWebData::Instructions().split("\r\n");
  EXPECT_EQ(instructions.size(), 25);
  EXPECT_EQ(instructions[8], QString(24, ' ') + "******");
  EXPECT_EQ(instructions[18], "       Skips blank names");
  EXPECT_EQ(page->DataListBox()->Heading(0), "Relative ");
  EXPECT_EQ(page->SegmentListBox()->Heading(2), "Chr");
  // The mask removes the vertical alignment bits, so only left, right or centre is compared.
  EXPECT_EQ(page->DataListBox()->ColumnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(page->DataListBox()->ColumnAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(page->SegmentListBox()->ColumnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(page->NotesTitle10()->text(), "Backup and use with caution as html can change");
}

TEST_F(CopyPasteWebDataTest, SourcePopupAndButtonLayouts) {
  // Appended before OnPageChange, which builds the popup from this shared list, so the new source
  // must come out as the last entry.
  App().SourceList.push_back(
      std::make_shared<Sources>(7, "Lowercase Heritage", "mh", QColor(0, 0, 0), true, true, true));
  page->OnPageChange();
  QStringList names;
  for (int i = 0; i < page->SourceList()->count(); ++i) names << page->SourceList()->itemText(i);
  EXPECT_EQ(names, (QStringList{"Select Source", "23andMe", "FTDNA", "GedMatch", "Archived", "MyHeritage",
                                "Lowercase Heritage"}));
  EXPECT_EQ(page->Data.SourceId, -1);
  EXPECT_FALSE(page->UpdateRelativeBtn()->isEnabled());
  EXPECT_FALSE(page->UpdateICWsBtn()->isEnabled());

  Choose("GedMatch");
  // isVisibleTo tells whether the button itself was hidden within the page, whether or not the
  // page is on screen.
  EXPECT_FALSE(page->PasteRelativeBtn()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->UpdateICWsBtn()->isEnabled());
  Choose("Archived");
  EXPECT_EQ(page->Data.SourceId, 5);
  EXPECT_TRUE(page->PasteRelativeBtn()->isVisibleTo(page.get()));
  EXPECT_TRUE(page->UpdateRelativeBtn()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->PasteSegmentsBtn()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->UpdateSegmentsBtn()->isVisibleTo(page.get()));
  EXPECT_TRUE(page->PasteICWsBtn()->isEnabled());
  EXPECT_FALSE(page->UpdateICWsBtn()->isEnabled());

  // MyHeritage without a member id: one message, back on "Select Source".
  App().Options->MHMemberId.clear();
  Choose("MyHeritage");
  EXPECT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts().value(0).startsWith("MH member id not set. See "));
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);
  EXPECT_EQ(page->Data.SourceId, -1);
  // The refused choice left SourceId at -1, so the paste stops with a request to choose a source.
  Click(page->PasteRelativeBtn());
  EXPECT_EQ(messages->Texts().last(), "Select Source First");

  App().Options->MHMemberId = "123";
  Choose("MyHeritage");
  // MyHeritage switches this button off and the next choice switches it on again, so each choice
  // must set the state afresh.
  EXPECT_FALSE(page->PasteICWsBtn()->isEnabled());
  Choose("FTDNA");
  EXPECT_TRUE(page->PasteICWsBtn()->isEnabled());
  EXPECT_TRUE(page->PasteSegmentsBtn()->isVisibleTo(page.get()));

  // The wheel leaves the source alone.
  const int before = page->SourceList()->currentIndex();
  // An angle of -120 is one notch downwards, which moves an ordinary combo box to its next entry.
  // FTDNA is at index 2 of 7, so there is room to move.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(page->SourceList(), &wheel);
  EXPECT_EQ(page->SourceList()->currentIndex(), before);
}

TEST_F(CopyPasteWebDataTest, PasteFromTheClipboardListAndSave) {
  page->OnPageChange();
  Choose("23andMe");
  CopyToClipboard("23andme-relatives", "https://you.23andme.com/family/relatives/");
  // Reading the clipboard here first tells a fault in the clipboard conversion from one in the
  // page's parser.
  const ClipboardData value = ui::ReadPasteClipboard();
  EXPECT_TRUE(value.Html.startsWith("Version:0.9\r\nSourceURL:https://you.23andme.com/family/relatives/\r\n<html>"));
  EXPECT_TRUE(value.Text.contains("Ann Example\r\nSecond cousin\r\n"));

  Click(page->PasteRelativeBtn());
  EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join("|").toStdString();
  ui::ListBox* list = page->DataListBox();
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(page->SegmentListBox()->isVisible());
  EXPECT_EQ(Column(list, 0), (QStringList{"Ann Example", "Bob Sample", "Carl Test"}));
  EXPECT_EQ(Column(list, 3), (QStringList{"74.4", "37.2", "9.7"}));
  // "New" marks a name with no stored relative; after the save below the same paste leaves this
  // column empty.
  EXPECT_EQ(Column(list, 6), (QStringList{"New", "New", "New"}));
  EXPECT_EQ(list->CellToolTip(2, 0), "Shared ancestor: great-grandparents");
  EXPECT_TRUE(page->WebData()->toPlainText().contains("<a href="));  // shown as text
  EXPECT_TRUE(page->UpdateRelativeBtn()->isEnabled());
  EXPECT_FALSE(page->UpdateICWsBtn()->isEnabled());

  // Sorting by cMs compares numbers.
  list->SetSortDirection(Qt::AscendingOrder);
  // Compared as text, "9.7" would come last, after "37.2" and "74.4".
  list->SetSortedColumn(3);
  list->Sort();
  EXPECT_EQ(Column(list, 3), (QStringList{"9.7", "37.2", "74.4"}));

  // The context menu offers its command for relatives only.
  int cleared = 0;
  int added = 0;
  page->ClearRelativeList = [&] { ++cleared; };
  page->AddRelativeListRow = [&](RowSetPtr, bool) { ++added; };
  QMenu menu;
  page->DataListBox_ConstructContextualMenu(menu, 0, 0);
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_TRUE(page->DataListBox_ContextualMenuAction(menu.actions()[0]));
  // The relative list is emptied even when no row follows.
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(added, 0);  // every row is new: nothing to list

  // A double click on a new relative.
  list->SetListIndex(0);
  page->DataListBox_DoubleClick();
  EXPECT_EQ(messages->Texts(), QStringList{"Relative not found"});

  Click(page->UpdateRelativeBtn());
  EXPECT_EQ(hooks.Status(), "3 added/updated and 0 skipped");
  // A save clears the list and the text and disables its button, so the same rows cannot be saved
  // twice.
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(page->WebData()->toPlainText().isEmpty());
  EXPECT_FALSE(page->UpdateRelativeBtn()->isEnabled());

  // Pasted again, the rows are known, open on double click and go to the
  // relative list.
  qint64 opened = -1;
  page->OpenRelative = [&](qint64 id) { opened = id; };
  // The clipboard still holds the page copied at the start, and the source is still 23andMe.
  Click(page->PasteRelativeBtn());
  EXPECT_EQ(Column(list, 6), (QStringList{"", "", ""}));
  list->SetListIndex(1);
  page->DataListBox_DoubleClick();
  // The row tag carries the stored relative's id, which is what a double click hands on.
  EXPECT_EQ(opened, list->RowTag(1).toLongLong());
  EXPECT_TRUE(page->DataListBox_ContextualMenuAction(menu.actions()[0]));
  EXPECT_EQ(added, 3);

  // Another source: the pasted rows cannot be saved under it.
  Choose("FTDNA");
  EXPECT_FALSE(page->UpdateRelativeBtn()->isEnabled());
  EXPECT_EQ(list->RowCount(), 0);
}

TEST_F(CopyPasteWebDataTest, EmptyPasteReportsOnceAndDisablesSaving) {
  page->OnPageChange();
  Choose("23andMe");
  // Only plain text comes back, with no HTML to parse.
  page->ReadClipboard = [] {
    ClipboardData c;
    c.Text = "plain only";
    return c;
  };
  // Enabled by hand, so that the check below proves the failed paste disables it.
  page->UpdateRelativeBtn()->setEnabled(true);
  Click(page->PasteRelativeBtn());
  EXPECT_EQ(messages->Texts(), QStringList{WebPaste::ErrMsgText("No valid data found", "")});
  // The text is shown although nothing could be read from it.
  EXPECT_EQ(page->WebData()->toPlainText(), "plain only");
  EXPECT_FALSE(page->UpdateRelativeBtn()->isEnabled());
  EXPECT_FALSE(page->UpdateICWsBtn()->isEnabled());
  EXPECT_FALSE(page->UpdateSegmentsBtn()->isEnabled());
  // No context menu item after a non-relatives paste.
  Click(page->PasteICWsBtn());
  QMenu menu;
  page->DataListBox_ConstructContextualMenu(menu, 0, 0);
  EXPECT_TRUE(menu.actions().isEmpty());
  // A profile change empties both lists and the source choice.
  page->OnProfileChange();
  EXPECT_EQ(page->Data.SourceId, -1);
  EXPECT_EQ(page->SourceList()->currentIndex(), 0);
}

}  // namespace
