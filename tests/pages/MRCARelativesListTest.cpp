// The DNA comparison panel's relatives list inside the real main window
// offscreen: the display modes and their widths, the look of the rows, the
// edits and clicks, the menu built from the state, and its commands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

#include "StatementCounter.h"
#include "TestSupport.h"
#include "model/Profile.h"
#include "model/SegmentComparisonData.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "MRCAShellFixture.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

using namespace SegmentComparisonData;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class MRCARelativesTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1).Set("DataSource", 1));
    profile = Add("Profiles",
                  DatabaseRow().Set("Name", "Anne Brown").Set("ProfileInitials", "AB").Set("RelativeId", own));
    open = Person("Mary Example");
    one = Person("Carl One");
    two = Person("Dora Two");
    three = Person("Eve Three");
    selected = Seg(open, 10, 50, 30, "P", "Gray");
    mOne = Seg(one, 20, 40, 9.5, "M");
    mTwo = Seg(two, 15, 45, 10.0);
    mThree = Seg(three, 30, 60, 22);
    Seg(one, 1, 30, 8, "M", "", 2);  // another chromosome
    Pair(open, two, 1, 18, 42);      // two triangulates with the open relative
    Shares(open, three);
    ShowPanel(profile);
    list = panel->OverlappingSegmentList;
  }
  QString Text(const QString& sql, const Params& params = {}) {
    auto rs = App().db->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }
  // A relative linked to the profile.
  qint64 Person(const QString& name) {
    const qint64 id = Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("Status", 1).Set("DataSource", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id));
    return id;
  }
  qint64 Pair(qint64 a, qint64 b, int chr, double start, double end, double cms = 10) {
    return Add("Matches", DatabaseRow()
                              .Set("RelativeId1", std::min(a, b))
                              .Set("RelativeId2", std::max(a, b))
                              .Set("Chr", chr)
                              .Set("StartPoint", start)
                              .Set("EndPoint", end)
                              .Set("cMs", cms)
                              .Set("SNPs", 500)
                              .Set("MatchSource", 1)
                              .Set("DateAdded", "2020-01-01"));
  }
  // A segment of the profile's own record with the relative, linked.
  qint64 Seg(qint64 relative, double start, double end, double cms, const QString& side = "?",
             const QString& group = "", int chr = 1) {
    const qint64 m = Pair(own, relative, chr, start, end, cms);
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", m)
                                .Set("RelativeId", relative)
                                .Set("Side", side)
                                .Set("GroupName", group)
                                .Set("isConfirmed", false)
                                .Set("isHidden", false));
    return m;
  }
  void Shares(qint64 a, qint64 b, double cms = 20) {
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(a, b))
                    .Set("RelativeId2", std::max(a, b))
                    .Set("cMs", cms)
                    .Set("NumSegments", 1));
  }
  void Open() {
    page->LoadRelativeRecord(open, selected);
    QApplication::processEvents();
  }
  QStringList Column(int column) const {
    QStringList cells;
    for (int r = 0; r <= list->LastIndex(); ++r) cells << list->Cell(r, column);
    return cells;
  }
  int RowOf(qint64 tag) const {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->RowTag(r).toLongLong() == tag) return r;
    return -1;
  }
  QColor Background(int row) {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
    EXPECT_TRUE(panel->OverlappingSegmentList_CellBackgroundPaint(g, row, 0));
    painter.end();
    return image.pixelColor(5, 5);
  }
  // Bold, italic and underline of a cell as the text hook sets them.
  QString Look(int row, int column) {
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
    EXPECT_FALSE(panel->OverlappingSegmentList_CellTextPaint(g, row, column));
    return QString(g.Bold ? "b" : "") + (g.Italic ? "i" : "") + (g.Underline ? "u" : "");
  }
  static QString Render(const QMenu& menu) {
    QStringList parts;
    for (QAction* a : menu.actions())
      parts << (a->isSeparator() ? QString("-") : a->menu() ? a->text() + "{" + Render(*a->menu()) + "}" : a->text());
    return parts.join("|");
  }

  qint64 own = 0, profile = 0, open = 0, one = 0, two = 0, three = 0;
  qint64 selected = 0, mOne = 0, mTwo = 0, mThree = 0;
  ui::ListBox* list = nullptr;
};

TEST_F(MRCARelativesTest, SegmentModesListTheirRelativesUnderTheirCaptions) {
  Open();
  ASSERT_EQ(panel->MatchList->ListIndex(), 0);
  EXPECT_EQ(panel->SelectBy, 8);
  EXPECT_EQ(list->RowCount(), 0);

  struct Case {
    const char* command;
    int mode;
    QStringList names;
    QString caption;
  };
  const Case cases[] = {
      {"Show Overlapping Relatives", 1, {"Mary Example", "Dora Two", "Carl One", "Eve Three"},
       "Relatives Overlapping ABs  Segment Selected And Mary Example"},
      {"Show Triangulations", 2, {"Mary Example", "Dora Two"}, "Triangulations with AB and Mary Example"},
      {"Show ICW Relatives on Selected Segment", 3, {"Mary Example", "Eve Three"},
       "Relatives ICW both AB and Mary Example on Segment"},
  };
  for (const Case& c : cases) {
    panel->MutuallyICW = true;
    EXPECT_TRUE(panel->RelativesMenuAction(c.command));
    EXPECT_EQ(panel->SelectBy, c.mode);
    EXPECT_EQ(Column(ColName), c.names) << c.command;
    EXPECT_EQ(panel->SegmentsLabel->text(), c.caption);
    EXPECT_FALSE(panel->MutuallyICW);
    EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  }
  EXPECT_EQ(list->RowTag(1).toLongLong(), three);
  EXPECT_EQ(list->Cell(1, ColMatchId).toLongLong(), mThree);

  // A box switched re-applies the mode; the segment list's own rows stay.
  panel->btnUnknown->setChecked(false);
  panel->btnMRCA_Action();
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example"}));

  // Without a selected segment the rows stay under the new mode's widths;
  // without a current profile nothing changes at all.
  panel->btnUnknown->setChecked(true);
  panel->MatchList->SetListIndex(-1);
  QApplication::processEvents();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(panel->RelativesMenuAction("Show Relatives ICW"));
  EXPECT_EQ(panel->SegmentsLabel->text(), "All Relatives ICW Anne Brown and Mary Example");
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Eve Three"}));
  EXPECT_EQ(list->Heading(1), "#");
  EXPECT_TRUE(panel->RelativesMenuAction("Show Overlapping Relatives"));
  EXPECT_EQ(panel->SelectBy, 1);
  EXPECT_EQ(list->Heading(1), "Side");
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Eve Three"}));
  App().Main().CurrentProfile.reset();
  EXPECT_TRUE(panel->RelativesMenuAction("Hide Relative List"));
  EXPECT_EQ(panel->SelectBy, 1);
  EXPECT_EQ(list->RowCount(), 2);
}

TEST_F(MRCARelativesTest, WidthsFollowTheModeAndTheTwoSwitches) {
  const QString segment = "25%,6%,6%,7%,7%,8%,", listing = "25%,7%,0,0,0,8%,";
  const QString note = "0,0,0,0,0,*,0,0,0", group = "0,0,0,0,25%,0,0,0,*", relationship = "15%,0,0,0,25%,0,0,0,*";
  struct Case {
    int mode;
    bool noteOn, showRelationship;
    QString widths, heading;
  };
  const Case cases[] = {
      {1, true, true, segment + note, "Side"},         {8, false, false, segment + group, "Side"},
      {2, false, true, segment + relationship, "Side"}, {9, true, false, listing + note, "Side"},
      {11, false, true, listing + relationship, "#"},   {11, false, false, listing + group, "#"},
      {3, true, false, segment + note, "Side"},
  };
  for (const Case& c : cases) {
    panel->SelectBy = c.mode;
    panel->ShowRelationship = c.showRelationship;
    panel->SetColumnWidths(c.noteOn);
    EXPECT_EQ(list->ColumnWidths(), c.widths) << c.mode;
    EXPECT_EQ(panel->TheColumnWidths, c.widths);
    EXPECT_EQ(list->Heading(1), c.heading) << c.mode;
    EXPECT_EQ(panel->NoteOn, c.noteOn);
  }
}

TEST_F(MRCARelativesTest, RowsArePaintedWithoutQueriesAndSortByNumberInTheNumericColumns) {
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", one).Set("Seq", 1).Set("Name", "Carl One"));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", two).Set("MatchKey", "k2").Set("MatchName", "Dora Two"));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", three).Set("MatchKey", "k3").Set("MatchName", "Dora Two"));
  Open();
  panel->RelativesMenuAction("Show Overlapping Relatives");
  ASSERT_EQ(Column(ColName), QStringList({"Mary Example", "Dora Two", "Carl One", "Eve Three"}));
  list->SetListIndex(3);
  const Application& a = App();
  EXPECT_EQ(Background(0), a.ColorPurple);  // the open relative's own row
  EXPECT_EQ(Background(1), a.ColorWhite);
  EXPECT_EQ(Background(2), a.ColorLightGrey);
  EXPECT_EQ(Background(3), a.ColorSelected);
  list->SetCell(3, ColMutual, "3");
  EXPECT_EQ(Background(3), a.ColorPurple);  // marked, selected or not
  // Only the name is underlined (an ahnentafel) or italic (a name another
  // relative's key carries); a selected row is bold throughout.
  EXPECT_EQ(Look(1, ColName), "i");
  EXPECT_EQ(Look(2, ColName), "u");
  EXPECT_EQ(Look(2, ColCMs), "");
  EXPECT_EQ(Look(3, ColName), "b");
  EXPECT_EQ(Look(3, ColStatus), "b");
  {
    StatementCounter statements;
    (void)list->grab();
    EXPECT_EQ(statements.count, 0);
  }
  list->SetColumnSortDirection(ColCMs, Qt::AscendingOrder);
  list->SetSortedColumn(ColCMs);
  list->Sort();
  EXPECT_EQ(Column(ColCMs), QStringList({"9.5", "10.0", "22.0", "30.0"}));
  int result = 0;
  EXPECT_FALSE(panel->OverlappingSegmentList_CompareRows(0, 1, ColChr, result));
  EXPECT_FALSE(panel->OverlappingSegmentList_CompareRows(0, 9, ColCMs, result));
}

TEST_F(MRCARelativesTest, NoteEditsStoreTheTypedTextForTheSegmentsProfile) {
  Open();
  panel->RelativesMenuAction("Show Overlapping Relatives");
  const int row = RowOf(one);
  EXPECT_FALSE(panel->OverlappingSegmentList_CellClick(row, ColNote, 0, 0));
  EXPECT_TRUE(list->CellEditable(row, ColNote));
  EXPECT_EQ(frame->Status()->text(), "Profiles: AB");
  list->SetCell(row, ColNote, R"(Aunt "Bee's" line)");
  panel->OverlappingSegmentList_CellAction(row, ColNote);
  EXPECT_EQ(list->Cell(row, ColNote), "Aunt Bees line");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, one}),
            R"(Aunt "Bee's" line)");
  list->SetListIndex(row);
  EXPECT_EQ(frame->Status()->text(), "Aunt Bees line");
  // Another column is never written.
  list->SetCell(row, ColGroup, "Nope");
  panel->OverlappingSegmentList_CellAction(row, ColGroup);
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, one}),
            "");
}

TEST_F(MRCARelativesTest, ProfilesListingReadsOnlyAndItsRowsAreProfiles) {
  const qint64 own2 = Add("Relatives", DatabaseRow().Set("RelativeName", "Carl own").Set("Status", 1));
  const qint64 profile2 =
      Add("Profiles", DatabaseRow().Set("Name", "Carl Dunn").Set("ProfileInitials", "CD").Set("RelativeId", own2));
  Add("ProfileToRelative",
      DatabaseRow().Set("ProfileId", profile2).Set("RelativeId", open).Set("Side", "M").Set("MRCANote", "~x~y"));
  Pair(own2, open, 5, 1, 30, 44.5);  // no totals row: a view must not store one
  Open();
  const auto writes = [&] {
    return Count("Select (Select count(*) from ICWs) * 1000 + (Select count(*) from ProfileToRelative)");
  };
  const qint64 before = writes();
  EXPECT_TRUE(panel->RelativesMenuAction("Show ICW Profiles"));
  EXPECT_EQ(panel->SelectBy, 9);
  EXPECT_EQ(panel->SegmentsLabel->text(), "Profiles ICW Mary Example");
  EXPECT_EQ(Column(ColName), QStringList({"Anne Brown", "Carl Dunn"}));
  EXPECT_EQ(list->RowTag(1).toLongLong(), profile2);
  EXPECT_EQ(list->Cell(1, ColCMs), "44.5");
  EXPECT_EQ(list->Cell(1, ColRelationship), "1 segments");
  EXPECT_EQ(list->Cell(1, ColNote), "x~y");
  EXPECT_EQ(list->ColumnWidths(), "25%,7%,0,0,0,8%,0,0,0,0,0,*,0,0,0");
  EXPECT_EQ(writes(), before);

  // The note edit writes the row's profile's note with the open relative.
  list->SetCell(1, ColNote, "Dunn side");
  panel->OverlappingSegmentList_CellAction(1, ColNote);
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile2, open}),
            "Dunn side");
  // A double click opens nothing; a profile row's tag is not a relative.
  list->SetListIndex(1);
  panel->OverlappingSegmentList_DoubleClick();
  EXPECT_EQ(page->RelativeId, open);

  // Unlinking: refused while the profile sees a segment, done otherwise.
  list->SetListIndex(0);
  EXPECT_TRUE(panel->RelativesMenuAction("Remove Relative to Profile Association"));
  EXPECT_EQ(messages->Texts().back(), "Has segment data.  Cannot remove profile association.");
  EXPECT_EQ(list->RowCount(), 2);
  list->SetListIndex(1);
  EXPECT_TRUE(panel->RelativesMenuAction("Remove Relative to Profile Association"));
  EXPECT_EQ(Column(ColName), QStringList({"Anne Brown"}));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile2, open}), 0);
}

TEST_F(MRCARelativesTest, RightClickBuildsTheMenuOfThePanelsState) {
  Open();
  panel->RelativesMenuAction("Show Triangulations");
  list->SetListIndex(1);
  QMenu menu;
  EXPECT_TRUE(panel->OverlappingSegmentList_ConstructContextualMenu(menu, 0, 0));
  MenuState st{Triangulations, true, false, true, true, true};
  QStringList expected;
  std::function<QString(const std::vector<MenuItem>&)> render = [&](const std::vector<MenuItem>& items) {
    QStringList parts;
    for (const MenuItem& m : items) parts << (m.Items.empty() ? m.Caption : m.Caption + "{" + render(m.Items) + "}");
    return parts.join("|");
  };
  EXPECT_EQ(Render(menu), render(ContextMenu(st)));
  EXPECT_TRUE(Render(menu).startsWith("Search|-|Merge Selected Relatives|-|Show Group|Show Relationship to Relative|-|"));

  // The relationship view, then the note view: both offered until "Show Group".
  EXPECT_TRUE(panel->RelativesMenuAction("Show Relationship to Relative"));
  EXPECT_EQ(list->Cell(RowOf(open), ColRelationship), "");  // no shared-match row with itself
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,15%,0,0,0,25%,0,0,0,*");
  EXPECT_TRUE(panel->RelativesMenuAction("Show MRCA Note"));
  QMenu again;
  panel->OverlappingSegmentList_ConstructContextualMenu(again, 0, 0);
  EXPECT_TRUE(Render(again).contains("|Show Group|Show MRCA Note|-|"));
  EXPECT_TRUE(panel->RelativesMenuAction("Show Group"));
  EXPECT_FALSE(panel->ShowRelationship);
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,25%,0,0,0,*");
}

TEST_F(MRCARelativesTest, DeleteSelectedAsksAndSkipsAProfilesOwnRecord) {
  Seg(own, 12, 48, 15);  // the profile's own record on the segment
  Open();
  panel->RelativesMenuAction("Show Overlapping Relatives");
  ASSERT_EQ(Column(ColName), QStringList({"Mary Example", "Anne own", "Dora Two", "Carl One", "Eve Three"}));
  for (int r : {1, 3, 4}) list->SetSelected(r, true);
  const qint64 segments = Count("Select count(*) from Matches");
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->RelativesMenuAction("Delete Selected"));
  EXPECT_EQ(Count("Select count(*) from Matches"), segments);
  EXPECT_EQ(list->RowCount(), 5);

  App().UpdateMapSegments = false;
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->RelativesMenuAction("Delete Selected"));
  EXPECT_EQ(messages->shown.back().title, "Delete Selected?");
  EXPECT_EQ(Count("Select count(*) from Matches where Id in (?, ?)", {mOne, mThree}), 0);
  EXPECT_EQ(Count("Select count(*) from Matches"), segments - 2);
  // The totals of each relative were worked out again from what is left.
  EXPECT_EQ(Text("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, one}), "8");
  EXPECT_TRUE(App().UpdateMapSegments);
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Anne own", "Dora Two"}));
  EXPECT_EQ(messages->Texts().size(), 2u);  // the two questions only
}

TEST_F(MRCARelativesTest, ExportsAndTheShareCleanUp) {
  Open();
  panel->RelativesMenuAction("Show ICW Relatives on Selected Segment");
  QString proposed;
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  EXPECT_TRUE(panel->RelativesMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "OverlappingSegmentList.csv");
  list->SetCell(1, ColNote, "kept note");
  const QString path = project->Documents().File("rel");
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return path; });
  EXPECT_TRUE(panel->RelativesMenuAction("Export Displayed Data to .csv file"));
  QFile file(path + ".csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], R"("Key","Relative","Side","Chr","Start","End","cMs","MRCA Note",)");
  EXPECT_EQ(lines[2], QString(R"("%1","Eve Three","?","1","30.0","60.0","22.0","kept note",)").arg(three));

  EXPECT_TRUE(panel->RelativesMenuAction("Copy List to Clipboard"));
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
      "Relatives ICW both AB and Mary Example on Segment\r\nMary Example\r\n\r\nMary Example"));

  // A relative without segments: nothing found, the clipboard kept.
  page->LoadRelativeRecord(Person("No Segments"), -1);
  QApplication::processEvents();
  EXPECT_FALSE(panel->RelativesMenuAction("Copy DNA Segments used in Triangulations to Clipboard"));
  EXPECT_EQ(messages->Texts().back(), "None Found");
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Relatives ICW both"));

  // The clean-up asks; "No" keeps every shared-match row.
  Open();
  const qint64 icws = Count("Select count(*) from ICWs");
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->RelativesMenuAction("Delete ICWs Not on Relative's Segments"));
  EXPECT_EQ(messages->shown.back().title, "Delete ICWs?");
  EXPECT_EQ(Count("Select count(*) from ICWs"), icws);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->RelativesMenuAction("Delete ICWs Not on Relative's Segments"));
  EXPECT_TRUE(messages->Texts().back().endsWith(" ICWs Removed"));
}

TEST_F(MRCARelativesTest, MarkingGivesTheListedRelativesTheSegmentsSideAndGroup) {
  Open();
  panel->RelativesMenuAction("Show Overlapping Relatives");
  const auto stored = [&](qint64 m) {
    return Text("Select Side || '/' || GroupName from ProfileToMatches where MatchId = ?", {m});
  };
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->RelativesMenuAction("Mark side and group for Displayed Relatives"));
  EXPECT_EQ(stored(mTwo), "?/");
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->RelativesMenuAction("Mark side and group for Displayed Relatives"));
  EXPECT_EQ(messages->shown.back().message, "Set the side and group for displayed DNA segments?");
  for (qint64 m : {mOne, mTwo, mThree}) EXPECT_EQ(stored(m), "P/Gray") << m;
  EXPECT_EQ(panel->SelectBy, 1);
  EXPECT_EQ(list->RowCount(), 4);
}

TEST_F(MRCARelativesTest, DoubleClickOpensTheListedRelative) {
  Open();
  panel->RelativesMenuAction("Show Triangulations");
  list->SetListIndex(RowOf(two));
  panel->OverlappingSegmentList_DoubleClick();
  QApplication::processEvents();
  EXPECT_EQ(frame->CurrentPage(), 3);
  EXPECT_EQ(page->RelativeId, two);
}

}  // namespace
