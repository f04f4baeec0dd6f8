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

#include <sqlcipher/sqlite3.h>

#include "MRCAShellFixture.h"
#include "StatementCounter.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Relative.h"
#include "model/RelativePageData.h"
#include "model/SegmentComparisonData.h"
#include "model/SegmentMapCheck.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

using namespace SegmentComparisonData;

// gtest finds this through the namespace of QString, the global one, so it must stay outside the
// unnamed namespace below; in there, failed comparisons would no longer print as quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture with one profile and four relatives whose data on chromosome 1 is laid out so that each
// segment mode gives a different list. The open relative has 10 to 50; Carl (20 to 40), Dora (15
// to 45) and Eve (30 to 60) overlap it, Dora alone also has a match with the open relative there,
// and Eve alone has a shared-match row. A change to one of these numbers shifts the expected lists
// in many tests.
class MRCARelativesTest : public MRCAShellTest {
 protected:
  // Calls ProjectShellTest's step by name, which bypasses any SetUp in between, so this method
  // adds its own profile and brings up the panel itself. The own record comes before the profile
  // because the profile row stores its id, and the list pointer is taken once ShowPanel has run.
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1).Set("DataSource", 1));
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Anne Brown").Set("ProfileInitials", "AB").Set("RelativeId", own));
    open = Person("Mary Example");
    one = Person("Carl One");
    two = Person("Dora Two");
    three = Person("Eve Three");
    // Side P and group Gray matter later: the marking test expects exactly these two values to be
    // copied to the other relatives' segments.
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
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }
  // Stores the lower id first, so callers may pass the two relatives in either order. Adds no
  // profile link: a pair made here alone is a match between two relatives that no profile owns.
  // Returns the id of the Matches row.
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
    return SegOf(profile, own, relative, start, end, cms, side, group, chr);
  }
  // A segment of another profile's own record with the relative, linked.
  qint64 SegOf(qint64 profileId, qint64 ownId, qint64 relative, double start, double end, double cms,
               const QString& side = "?", const QString& group = "", int chr = 1) {
    // The match comes first because the link row stores its id.
    const qint64 m = Pair(ownId, relative, chr, start, end, cms);
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profileId)
                                .Set("MatchId", m)
                                .Set("RelativeId", relative)
                                .Set("Side", side)
                                .Set("GroupName", group)
                                .Set("isConfirmed", false)
                                .Set("isHidden", false));
    // This is the match's id, not the link's, so tests look up link rows by MatchId.
    return m;
  }
  // A shared-match total with no segment behind it. That is why Eve appears in the ICW mode but
  // not among the triangulations.
  void Shares(qint64 a, qint64 b, double cms = 20) {
    Add("ICWs", DatabaseRow()
                    .Set("RelativeId1", std::min(a, b))
                    .Set("RelativeId2", std::max(a, b))
                    .Set("cMs", cms)
                    .Set("NumSegments", 1));
  }
  // Opens the relative with the 10 to 50 segment chosen and lets pending events run before a test
  // reads the panel. The relatives list is still empty then, in mode 8, so tests follow this with
  // one of the "Show" commands.
  void Open() {
    page->LoadRelativeRecord(open, selected);
    QApplication::processEvents();
  }
  // Cells from top to bottom, so a comparison checks the order of the rows as well as their
  // content.
  QStringList Column(int column) const {
    QStringList cells;
    for (int r = 0; r <= list->LastIndex(); ++r) cells << list->Cell(r, column);
    return cells;
  }
  // Finds a row by id instead of position, which keeps a test independent of the sort order. Tags
  // are relative ids in the relative listings but profile ids in the profiles listing. Gives the
  // first match, or -1 when the id is not listed.
  int RowOf(qint64 tag) const {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->RowTag(r).toLongLong() == tag) return r;
    return -1;
  }
  // Runs the background hook on a tiny canvas and reads the middle pixel. A new QImage has
  // undefined content, so it is filled first; the painter is ended before the pixel is read. The
  // hook must return true here, while the text hook in Look must return false.
  QColor Background(int row) {
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
    EXPECT_TRUE(panel->Relatives().OverlappingSegmentList_CellBackgroundPaint(g, row, 0));
    painter.end();
    return image.pixelColor(5, 5);
  }
  // Bold, italic and underline of a cell as the text hook sets them.
  QString Look(int row, int column) {
    // No fill is needed here, since the result is read from the flags the hook leaves on the
    // graphics object and not from pixels.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), list->font());
    EXPECT_FALSE(panel->Relatives().OverlappingSegmentList_CellTextPaint(g, row, column));
    return QString(g.Bold ? "b" : "") + (g.Italic ? "i" : "") + (g.Underline ? "u" : "");
  }
  // Flattens a menu into one line for comparison: entries joined by "|", a separator as "-", a
  // submenu as its text followed by its own entries in braces.
  static QString Render(const QMenu& menu) {
    QStringList parts;
    for (QAction* a : menu.actions())
      parts << (a->isSeparator() ? QString("-") : a->menu() ? a->text() + "{" + Render(*a->menu()) + "}" : a->text());
    return parts.join("|");
  }

  // Record ids, set in SetUp. The first line holds Relatives ids; the second holds Matches ids of
  // the segments those relatives share with the profile's own record.
  qint64 open = 0, one = 0, two = 0, three = 0;
  qint64 selected = 0, mOne = 0, mTwo = 0, mThree = 0;
  // Shorthand for the panel's own widget, which the fixture does not own.
  ui::ListBox* list = nullptr;
};

TEST_F(MRCARelativesTest, SegmentModesListTheirRelativesUnderTheirCaptions) {
  Open();
  // The id given to Open has selected the first row of the segment list, which the three segment
  // modes below depend on.
  ASSERT_EQ(panel->MatchList->ListIndex(), 0);
  EXPECT_EQ(panel->Relatives().SelectBy, 8);
  EXPECT_EQ(list->RowCount(), 0);

  struct Case {
    const char* command;
    int mode;
    QStringList names;
    QString caption;
  };
  // The expected names follow the start points: Mary 10, Dora 15, Carl 20, Eve 30. The other two
  // modes keep the open relative and drop those without the needed match.
  const Case cases[] = {
      {"Show Overlapping Relatives",
       1,
       {"Mary Example", "Dora Two", "Carl One", "Eve Three"},
       "Relatives Overlapping ABs  Segment Selected And Mary Example"},
      {"Show Triangulations", 2, {"Mary Example", "Dora Two"}, "Triangulations with AB and Mary Example"},
      {"Show ICW Relatives on Selected Segment",
       3,
       {"Mary Example", "Eve Three"},
       "Relatives ICW both AB and Mary Example on Segment"},
  };
  for (const Case& c : cases) {
    // Switched on before each command so that the check below proves the command itself turns it
    // off.
    panel->Relatives().MutuallyICW = true;
    EXPECT_TRUE(panel->Relatives().RelativesMenuAction(c.command));
    EXPECT_EQ(panel->Relatives().SelectBy, c.mode);
    EXPECT_EQ(Column(ColName), c.names) << c.command;
    EXPECT_EQ(panel->SegmentsLabel->text(), c.caption);
    EXPECT_FALSE(panel->Relatives().MutuallyICW);
    EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  }
  // The list is still in the ICW mode of the last case, so row 1 is Eve. Her tag is the relative's
  // id, while the match id sits in a column of its own.
  EXPECT_EQ(list->RowTag(1).toLongLong(), three);
  EXPECT_EQ(list->Cell(1, ColMatchId).toLongLong(), mThree);

  // A box switched re-applies the mode; the segment list's own rows stay.
  panel->btnUnknown->setChecked(false);
  // Qt's setChecked emits toggled but not clicked, so the handler is run by hand.
  panel->btnMRCA_Action();
  // Eve's segment was stored with side "?", so she drops out; the open relative's has side P and
  // stays.
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example"}));

  // Without a selected segment the rows stay under the new mode's widths;
  // without a current profile nothing changes at all.
  panel->btnUnknown->setChecked(true);
  // Clearing the segment selection empties the relatives list.
  panel->MatchList->SetListIndex(-1);
  QApplication::processEvents();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show Relatives ICW"));
  EXPECT_EQ(panel->SegmentsLabel->text(), "All Relatives ICW Anne Brown and Mary Example");
  // This listing needs no selected segment: it rests on the shared-match rows, and Eve has one.
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Eve Three"}));
  EXPECT_EQ(list->Heading(1), "#");
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show Overlapping Relatives"));
  EXPECT_EQ(panel->Relatives().SelectBy, 1);
  EXPECT_EQ(list->Heading(1), "Side");
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  // A fresh overlap listing would hold four names. The same two names show that the mode, heading
  // and widths changed but the rows were not read again.
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Eve Three"}));
  SetTestProfile(nullptr);
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Hide Relative List"));
  // The command still returns true, yet the mode stays 1 and both rows remain.
  EXPECT_EQ(panel->Relatives().SelectBy, 1);
  EXPECT_EQ(list->RowCount(), 2);
}

// A width string is a front part of six columns chosen by the mode and a tail of nine chosen by
// the switches. Modes 1, 2, 3 and 8 get the segment columns, 9 and 11 the short form. For the tail
// the note switch wins over the relationship switch, and with both off the group tail is used.
TEST_F(MRCARelativesTest, WidthsFollowTheModeAndTheTwoSwitches) {
  const QString segment = "25%,6%,6%,7%,7%,8%,", listing = "25%,7%,0,0,0,8%,";
  const QString note = "0,0,0,0,0,*,0,0,0", group = "0,0,0,0,25%,0,0,0,*", relationship = "15%,0,0,0,25%,0,0,0,*";
  struct Case {
    int mode;
    bool noteOn, showRelationship;
    QString widths, heading;
  };
  // The first case has both switches on and still expects the note tail. Mode 9 shares its front
  // part with 11 but keeps the heading "Side"; of the modes here just 11 has "#".
  const Case cases[] = {
      {1, true, true, segment + note, "Side"},          {8, false, false, segment + group, "Side"},
      {2, false, true, segment + relationship, "Side"}, {9, true, false, listing + note, "Side"},
      {11, false, true, listing + relationship, "#"},   {11, false, false, listing + group, "#"},
      {3, true, false, segment + note, "Side"},
  };
  for (const Case& c : cases) {
    panel->Relatives().SelectBy = c.mode;
    panel->Relatives().ShowRelationship = c.showRelationship;
    panel->Relatives().SetColumnWidths(c.noteOn);
    EXPECT_EQ(list->ColumnWidths(), c.widths) << c.mode;
    // The field must hold the same string as the list, not a shortened or older one.
    EXPECT_EQ(panel->Relatives().TheColumnWidths, c.widths);
    EXPECT_EQ(list->Heading(1), c.heading) << c.mode;
    EXPECT_EQ(panel->Relatives().NoteOn, c.noteOn);
  }
}

TEST_F(MRCARelativesTest, RowsArePaintedWithoutQueriesAndSortByNumberInTheNumericColumns) {
  // Sets up the two name styles: Carl gets an ahnentafel entry, and Dora's name is also carried by
  // a key of Eve's.
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", one).Set("Seq", 1).Set("Name", "Carl One"));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", two).Set("MatchKey", "k2").Set("MatchName", "Dora Two"));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", three).Set("MatchKey", "k3").Set("MatchName", "Dora Two"));
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  ASSERT_EQ(Column(ColName), QStringList({"Mary Example", "Dora Two", "Carl One", "Eve Three"}));
  // Row 3 is selected so that its colour and bold text can be told from the plain rows 1 and 2,
  // which alternate between white and light grey.
  list->SetListIndex(3);
  const Application& a = App();
  EXPECT_EQ(Background(0), a.ColorPurple);  // the open relative's own row
  EXPECT_EQ(Background(1), a.ColorWhite);
  EXPECT_EQ(Background(2), a.ColorLightGrey);
  EXPECT_EQ(Background(3), a.ColorSelected);
  // The mark "3" takes precedence over the selection colour in the same row.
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
    // Rendering the whole widget must run no SQL, so whatever the paint hooks need has to be read
    // when the list is filled. Adding a lookup to a hook makes this count rise.
    StatementCounter statements;
    (void)list->grab();
    EXPECT_EQ(statements.count, 0);
  }
  list->SetColumnSortDirection(ColCMs, Qt::AscendingOrder);
  list->SetSortedColumn(ColCMs);
  list->Sort();
  // As text, "9.5" would sort after "30.0"; it comes first because the cMs column is compared by
  // number.
  EXPECT_EQ(Column(ColCMs), QStringList({"9.5", "10.0", "22.0", "30.0"}));
  int result = 0;
  // The hook gives no answer for the chromosome column, nor for a row outside the list, such as
  // row 9 of four.
  EXPECT_FALSE(panel->Relatives().OverlappingSegmentList_CompareRows(0, 1, ColChr, result));
  EXPECT_FALSE(panel->Relatives().OverlappingSegmentList_CompareRows(0, 9, ColCMs, result));
}

TEST_F(MRCARelativesTest, NoteEditsStoreTheTypedTextForTheSegmentsProfile) {
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  const int row = RowOf(one);
  // A click on the note cell returns false, yet it makes the cell editable and puts the profiles'
  // initials in the status line.
  EXPECT_FALSE(panel->Relatives().OverlappingSegmentList_CellClick(row, ColNote, 0, 0));
  EXPECT_TRUE(list->CellEditable(row, ColNote));
  EXPECT_EQ(frame->Status()->text(), "Profiles: AB");
  // Setting the cell and then calling the action stands in for a finished edit. The typed text has
  // double quotes and an apostrophe: the database keeps them, while the cell shows the text
  // without them.
  list->SetCell(row, ColNote, R"(Aunt "Bee's" line)");
  panel->Relatives().OverlappingSegmentList_CellAction(row, ColNote);
  EXPECT_EQ(list->Cell(row, ColNote), "Aunt Bees line");
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, one}),
            R"(Aunt "Bee's" line)");
  list->SetListIndex(row);
  // Selecting the row puts its note in the status line, in the form the cell shows.
  EXPECT_EQ(frame->Status()->text(), "Aunt Bees line");
  // Another column is never written.
  list->SetCell(row, ColGroup, "Nope");
  panel->Relatives().OverlappingSegmentList_CellAction(row, ColGroup);
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile, one}),
            "");
}

TEST_F(MRCARelativesTest, ProfilesListingReadsOnlyAndItsRowsAreProfiles) {
  const qint64 own2 = Add("Relatives", DatabaseRow().Set("RelativeName", "Carl own").Set("Status", 1));
  const qint64 profile2 =
      Add("Profiles", DatabaseRow().Set("Name", "Carl Dunn").Set("ProfileInitials", "CD").Set("RelativeId", own2));
  // The stored note starts with a tilde and has a second one inside. The listing drops just the
  // leading one, giving "x~y".
  Add("ProfileToRelative",
      DatabaseRow().Set("ProfileId", profile2).Set("RelativeId", open).Set("Side", "M").Set("MRCANote", "~x~y"));
  Pair(own2, open, 5, 1, 30, 44.5);  // no totals row: a view must not store one
  Open();
  // Packs two row counts into one number: a new shared-match row adds 1000, a new link row adds 1.
  // The two cannot be confused while there are fewer than 1000 link rows.
  const auto writes = [&] {
    return Count("Select (Select count(*) from ICWs) * 1000 + (Select count(*) from ProfileToRelative)");
  };
  const qint64 before = writes();
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show ICW Profiles"));
  EXPECT_EQ(panel->Relatives().SelectBy, 9);
  EXPECT_EQ(panel->SegmentsLabel->text(), "Profiles ICW Mary Example");
  EXPECT_EQ(Column(ColName), QStringList({"Anne Brown", "Carl Dunn"}));
  EXPECT_EQ(list->RowTag(1).toLongLong(), profile2);
  // With no stored total for this pair, the figure comes from the single 44.5 cMs segment on
  // chromosome 5, hence also "1 segments".
  EXPECT_EQ(list->Cell(1, ColCMs), "44.5");
  EXPECT_EQ(list->Cell(1, ColRelationship), "1 segments");
  EXPECT_EQ(list->Cell(1, ColNote), "x~y");
  EXPECT_EQ(list->ColumnWidths(), "25%,7%,0,0,0,8%,0,0,0,0,0,*,0,0,0");
  EXPECT_EQ(writes(), before);

  // The note edit writes the row's profile's note with the open relative.
  list->SetCell(1, ColNote, "Dunn side");
  // The row's tag decides whose note is written: profile2's here, although the panel shows the
  // first profile.
  panel->Relatives().OverlappingSegmentList_CellAction(1, ColNote);
  EXPECT_EQ(Text("Select MRCANote from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile2, open}),
            "Dunn side");
  // A double click opens nothing; a profile row's tag is not a relative.
  list->SetListIndex(1);
  panel->Relatives().OverlappingSegmentList_DoubleClick();
  EXPECT_EQ(page->RelativeId, open);

  // Unlinking: refused while the profile sees a segment, done otherwise.
  list->SetListIndex(0);
  // Row 0 is the first profile, which has the 10 to 50 segment linked. The command returns true
  // even though it refuses, so the message and the row count carry the proof.
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Remove Relative to Profile Association"));
  EXPECT_EQ(messages->Texts().back(), "Has segment data.  Cannot remove profile association.");
  EXPECT_EQ(list->RowCount(), 2);
  list->SetListIndex(1);
  // This profile's own record does have a match with the open relative, but no ProfileToMatches
  // row links it, so it does not stop the removal.
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Remove Relative to Profile Association"));
  EXPECT_EQ(Column(ColName), QStringList({"Anne Brown"}));
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and RelativeId = ?", {profile2, open}),
            0);
}

TEST_F(MRCARelativesTest, RightClickBuildsTheMenuOfThePanelsState) {
  Open();
  panel->Relatives().RelativesMenuAction("Show Triangulations");
  list->SetListIndex(1);
  QMenu menu;
  EXPECT_TRUE(panel->Relatives().OverlappingSegmentList_ConstructContextualMenu(menu, 0, 0));
  // The fields are filled by position, so a field added to or moved within MenuState changes what
  // these values mean.
  MenuState st{Triangulations, true, false, true, true, true};
  QStringList expected;
  // Writes the menu description in the same format as Render, so the two strings can be compared.
  // It is a std::function because the lambda has to call itself for nested items.
  std::function<QString(const std::vector<MenuItem>&)> render = [&](const std::vector<MenuItem>& items) {
    QStringList parts;
    for (const MenuItem& m : items) parts << (m.Items.empty() ? m.Caption : m.Caption + "{" + render(m.Items) + "}");
    return parts.join("|");
  };
  EXPECT_EQ(Render(menu), render(ContextMenu(st)));
  // The comparison above follows whatever ContextMenu returns; this fixed text also pins the
  // wording and order of the first entries.
  EXPECT_TRUE(
      Render(menu).startsWith("Search|-|Merge Selected Relatives|-|Show Group|Show Relationship to Relative|-|"));

  // The relationship view, then the note view: both offered until "Show Group".
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show Relationship to Relative"));
  EXPECT_EQ(list->Cell(RowOf(open), ColRelationship), "");  // no shared-match row with itself
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,15%,0,0,0,25%,0,0,0,*");
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show MRCA Note"));
  // A fresh menu, because the builder adds its entries to the menu it is given.
  QMenu again;
  panel->Relatives().OverlappingSegmentList_ConstructContextualMenu(again, 0, 0);
  EXPECT_TRUE(Render(again).contains("|Show Group|Show MRCA Note|-|"));
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Show Group"));
  // "Show Group" resets both views: the relationship flag goes off and the widths return to the
  // group tail without the 15% column.
  EXPECT_FALSE(panel->Relatives().ShowRelationship);
  EXPECT_EQ(list->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,25%,0,0,0,*");
}

TEST_F(MRCARelativesTest, DeleteSelectedAsksAndSkipsAProfilesOwnRecord) {
  // Both sides of this match are the same record, the profile's own. Its start at 12 puts it
  // between Mary at 10 and Dora at 15 in the list.
  Seg(own, 12, 48, 15);  // the profile's own record on the segment
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  ASSERT_EQ(Column(ColName), QStringList({"Mary Example", "Anne own", "Dora Two", "Carl One", "Eve Three"}));
  // Selects the own record, Carl and Eve, so one of the three must survive the deletion.
  for (int r : {1, 3, 4}) list->SetSelected(r, true);
  const qint64 segments = Count("Select count(*) from Matches");
  // A "No" makes the command return false, with segments and rows as they were.
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->Relatives().RelativesMenuAction("Delete Selected"));
  EXPECT_EQ(Count("Select count(*) from Matches"), segments);
  EXPECT_EQ(list->RowCount(), 5);

  // Cleared first, so that the mark found at the end must come from this deletion.
  MatchMethods::ClearSegmentMapMark();
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Delete Selected"));
  EXPECT_EQ(messages->shown.back().title, "Delete Selected?");
  EXPECT_EQ(Count("Select count(*) from Matches where Id in (?, ?)", {mOne, mThree}), 0);
  // Three rows were selected but two segments go: the own record is skipped without a message.
  EXPECT_EQ(Count("Select count(*) from Matches"), segments - 2);
  // The totals of each relative were worked out again from what is left.
  EXPECT_EQ(Text("Select cMs from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, one}), "8");
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(Column(ColName), QStringList({"Mary Example", "Anne own", "Dora Two"}));
  EXPECT_EQ(messages->Texts().size(), 2u);  // the two questions only
}

TEST_F(MRCARelativesTest, ExportsAndTheShareCleanUp) {
  Open();
  panel->Relatives().RelativesMenuAction("Show ICW Relatives on Selected Segment");
  QString proposed;
  // An empty path means the dialog was cancelled. The command still counts as handled, and the
  // proposed file name is recorded.
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "OverlappingSegmentList.csv");
  // Changed in the list alone, not in the database. Finding it in the file shows that the export
  // writes the displayed cells.
  list->SetCell(1, ColNote, "kept note");
  // The path has no extension; the export appends ".csv", as the name opened below shows.
  const QString path = project->Documents().File("rel");
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return path; });
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Export Displayed Data to .csv file"));
  QFile file(path + ".csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Accepts both kinds of line ending and drops the empty piece after the last one, which leaves
  // the heading, Mary and Eve.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  // The row's tag goes out first as "Key", followed by the columns that have a width in this mode.
  // A comma also follows the last field.
  EXPECT_EQ(lines[0], R"("Key","Relative","Side","Chr","Start","End","cMs","MRCA Note",)");
  EXPECT_EQ(lines[2], QString(R"("%1","Eve Three","?","1","30.0","60.0","22.0","kept note",)").arg(three));

  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Copy List to Clipboard"));
  // The caption, the open relative's name and an empty line come before the rows, which begin with
  // the open relative again.
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
      "Relatives ICW both AB and Mary Example on Segment\r\nMary Example\r\n\r\nMary Example"));

  // A relative without segments: nothing found, the clipboard kept.
  page->LoadRelativeRecord(Person("No Segments"), -1);
  QApplication::processEvents();
  // Returning false goes with the message; the text copied a moment ago must still be on the
  // clipboard.
  EXPECT_FALSE(panel->Relatives().RelativesMenuAction("Copy DNA Segments used in Triangulations to Clipboard"));
  EXPECT_EQ(messages->Texts().back(), "None Found");
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Relatives ICW both"));

  // The clean-up asks; "No" keeps every shared-match row.
  Open();
  const qint64 icws = Count("Select count(*) from ICWs");
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->Relatives().RelativesMenuAction("Delete ICWs Not on Relative's Segments"));
  EXPECT_EQ(messages->shown.back().title, "Delete ICWs?");
  EXPECT_EQ(Count("Select count(*) from ICWs"), icws);
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Delete ICWs Not on Relative's Segments"));
  EXPECT_TRUE(messages->Texts().back().endsWith(" ICWs Removed"));
}

TEST_F(MRCARelativesTest, MarkingGivesTheListedRelativesTheSegmentsSideAndGroup) {
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  // Side and group of a link row as "side/group"; a segment stored with the defaults reads "?/".
  const auto stored = [&](qint64 m) {
    return Text("Select Side || '/' || GroupName from ProfileToMatches where MatchId = ?", {m});
  };
  messages->yesNoAnswers = {false};
  EXPECT_FALSE(panel->Relatives().RelativesMenuAction("Mark side and group for Displayed Relatives"));
  EXPECT_EQ(stored(mTwo), "?/");
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->Relatives().RelativesMenuAction("Mark side and group for Displayed Relatives"));
  EXPECT_EQ(messages->shown.back().message, "Set the side and group for displayed DNA segments?");
  // Carl's segment had side M before and reads P now: marking displayed relatives replaces a side
  // already set and does not just fill in unknown ones.
  for (qint64 m : {mOne, mTwo, mThree}) EXPECT_EQ(stored(m), "P/Gray") << m;
  EXPECT_EQ(panel->Relatives().SelectBy, 1);
  EXPECT_EQ(list->RowCount(), 4);
}

TEST_F(MRCARelativesTest, DoubleClickOpensTheListedRelative) {
  Open();
  panel->Relatives().RelativesMenuAction("Show Triangulations");
  // Looked up by id because the row's position depends on the listing; the double click acts on
  // the selected row.
  list->SetListIndex(RowOf(two));
  panel->Relatives().OverlappingSegmentList_DoubleClick();
  QApplication::processEvents();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(page->RelativeId, two);
}

// The SQL texts the project connection runs while it lives.
class StatementLog {
 public:
  // SQLite calls the function as each statement starts to run and passes back this object's
  // address, so a log must not be copied or moved while it records. A connection holds one trace
  // callback: a second log on it would replace the first.
  StatementLog() {
    sqlite3_trace_v2(
        Db()->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* self, void*, void* sql) {
          // The text arrives unexpanded, with "?" in place of bound values. Table names are still
          // in it, and those are what the test searches for.
          static_cast<StatementLog*>(self)->texts << QString::fromUtf8(static_cast<const char*>(sql));
          return 0;
        },
        this);
  }
  // Ends the tracing; otherwise the next statement would call back into an object that no longer
  // exists.
  ~StatementLog() { sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr); }
  QStringList texts;
};

// A click on a segment reads the key names only when a key changed since
// the last fill; a key written by an import or removed on the relative page
// shows at the next click, without reopening the relative.
TEST_F(MRCARelativesTest, KeyNamesAreKeptBetweenClicksAndFollowKeyEdits) {
  // Dora's own key carries her own name, which does not make it italic; that takes a key of
  // another relative.
  Add("MatchKeys", DatabaseRow().Set("RelativeId", two).Set("MatchKey", "k2").Set("MatchName", "Dora Two"));
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  ASSERT_GE(RowOf(two), 0);
  EXPECT_EQ(Look(RowOf(two), ColName), "");
  {
    StatementLog log;
    // Runs the selection handler again on the same segment, as a click would.
    panel->MatchList_Change();
    // Without this check, a click that did nothing would also pass the next one.
    EXPECT_FALSE(log.texts.isEmpty()) << "the click lists again";
    EXPECT_TRUE(log.texts.filter("MatchKeys").isEmpty()) << log.texts.join("\n").toStdString();
  }
  ::Relative imported;
  imported.Id = three;
  // Written in capitals while the relative is "Dora Two": the names are matched without regard to
  // case.
  ASSERT_TRUE(imported.AddMatchKeyRecord(1, "k3", "DORA TWO"));
  panel->MatchList_Change();
  EXPECT_EQ(Look(RowOf(two), ColName), "i") << "another relative's key carries the name now";
  RowSetPtr k3 = Db()->Select("Select Id from MatchKeys where MatchKey = 'k3'");
  // Deletes through the page's own function and not by plain SQL, since the test is that such an
  // edit makes the next click read the key names again.
  ASSERT_TRUE(RelativePageData::DeleteKey(k3->ColumnAt(0).IntegerValue()));
  panel->MatchList_Change();
  EXPECT_EQ(Look(RowOf(two), ColName), "");
}

// The three commands that walk the segment list against the walk as the
// panel once made it: each segment selected in turn, its relatives listed
// and the displayed-relatives writer run on them.
class MRCAMarkEveryTest : public MRCARelativesTest {
 protected:
  // Widens the data so that the walk meets its harder cases: segments that overlap each other, one
  // that stands apart, relatives listed more than once, and a segment seen through a second
  // profile. The open relative ends up with four segments in the list.
  void SetUp() override {
    MRCARelativesTest::SetUp();
    // A second segment of the open relative, groups the profile's tree
    // places, and a relative listed twice beside the first segment.
    Seg(open, 32, 70, 25, "M", "Blue");
    // In ahnentafel numbering the parents of n are 2n and 2n+1, so 4 lies on the father's side and
    // 6 on the mother's. This fits the open relative's segments P/Gray and M/Blue; its later group
    // Green has no entry.
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 4).Set("GroupName", "Gray"));
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 6).Set("GroupName", "Blue"));
    Db()->Execute("Update ProfileToMatches set GroupName = 'Gray' where MatchId = ?", {mOne});
    Db()->Execute("Update ProfileToMatches set GroupName = 'Blue' where MatchId = ?", {mThree});
    four = Person("Fay Four");
    // Both of Fay's segments overlap 10 to 50, so she is listed twice there. Just the second, 40
    // to 65, overlaps 32 to 70.
    Seg(four, 12, 30, 9, "M", "Gray");
    Seg(four, 40, 65, 12, "P", "Blue");
    const qint64 mrca = Person("Gus Mrca");
    Db()->Execute("Update Relatives set Status = 2 where Id = ?", {mrca});
    Seg(mrca, 20, 60, 15, "?", "Gray");
    Shares(open, four);
    // The stretch 41 to 64 lies within Fay's second segment and touches the open relative's first
    // two, so she can also triangulate.
    Pair(open, four, 1, 41, 64);
    // A third segment of the open relative apart from the first two, and a
    // long segment of another relative under all three: the walk reads it
    // beside the first two and again beside the third.
    Seg(open, 100, 140, 20, "M", "Green");
    Seg(Person("Hal Long"), 5, 150, 40);
    // A second profile with the open relative and another relative on the
    // stretch of the first segment.
    const qint64 own2 =
        Add("Relatives", DatabaseRow().Set("RelativeName", "Ben own").Set("Status", 1).Set("DataSource", 1));
    const qint64 profile2 =
        Add("Profiles", DatabaseRow().Set("Name", "Ben Brown").Set("ProfileInitials", "BB").Set("RelativeId", own2));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile2).Set("RelativeId", open));
    SegOf(profile2, own2, open, 12, 48, 28, "P", "Gray");
    const qint64 ivy = Person("Ivy Second");
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile2).Set("RelativeId", ivy));
    SegOf(profile2, own2, ivy, 20, 44, 11);
  }
  // Every link row, one line each.
  QString Rows() {
    QStringList out;
    for (const char* sql :
         {"Select Id, ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed from ProfileToMatches order by Id",
          "Select Id, ProfileId, RelativeId, Side, FamilyGroup from ProfileToRelative order by Id"}) {
      auto rs = Db()->Select(sql);
      for (int i = 0; rs && i < rs->RowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < rs->ColumnCount(); ++c) cells << rs->At(i, c).StringValue();
        out << cells.join("/");
      }
    }
    return out.join("\n");
  }
  // The walk as the panel made it before: select, list, write, per segment.
  void OldWalk(const QString& caption) {
    ui::ListBox* segments = panel->MatchList;
    const bool family = caption == "Mark Family Group for All Relatives";
    const bool undetermined = caption.endsWith("'?'");
    const int saved = segments->ListIndex();
    // Selecting the row that is already current would bring no change event and so no new listing;
    // in that case the handler is called directly.
    const auto select = [&](int row) {
      if (segments->ListIndex() == row) {
        panel->MatchList_Change();
      } else {
        segments->SetListIndex(row);
      }
    };
    for (int i = 0; i <= segments->LastIndex(); ++i) {
      select(i);
      if (family) {
        // The profile is taken from the segment's own row, because one of the four segments
        // belongs to the second profile.
        panel->Relatives().SetFamilyGroup(i, segments->Cell(i, MRCAPanelData::CellProfileId).toLongLong());
      } else {
        panel->Relatives().SetSideGroup(i, undetermined);
      }
    }
    // With nothing selected at the start, the saved index is no row and there is nothing to
    // restore.
    if (segments->IsRow(saved)) select(saved);
  }
  qint64 four = 0;
};

TEST_F(MRCAMarkEveryTest, WritesWhatTheSegmentBySegmentWalkWrote) {
  const QStringList captions = {"Mark side and group for All DNA Segments",
                                "Mark side and group for All DNA Segments with Side of '?'",
                                "Mark Family Group for All Relatives"};
  // Three commands in three modes give nine cases. The mode matters because it decides which
  // relatives are listed beside a segment, and so which ones are written.
  const std::pair<const char*, int> modes[] = {
      {"Show Overlapping Relatives", 1}, {"Show Triangulations", 2}, {"Show ICW Relatives on Selected Segment", 3}};
  Open();
  // Three segments through the first profile and one through the second.
  ASSERT_EQ(panel->MatchList->RowCount(), 4);
  const QString before = Rows();
  for (const QString& caption : captions) {
    for (const auto& [show, mode] : modes) {
      SCOPED_TRACE((caption + " / " + show).toStdString());
      // Each case runs in a transaction of its own, taken back at its end.
      QString expected;
      {
        // Never committed, so leaving the block takes the old walk's writes back. The command then
        // starts from the same rows, which the assertion after the block confirms.
        Transaction undo(*Db());
        panel->MatchList->SetListIndex(0);
        panel->Relatives().RelativesMenuAction(show);
        OldWalk(caption);
        expected = Rows();
      }
      ASSERT_EQ(Rows(), before);
      Transaction undo(*Db());
      // Same starting row and mode as for the old walk, so the two results differ just by how the
      // writing is done.
      panel->MatchList->SetListIndex(0);
      panel->Relatives().RelativesMenuAction(show);
      // Counts insertions into the list's model as a measure of how often it is filled. Listing
      // again for each of the four segments would push the number up.
      int fills = 0;
      const auto counter = QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, [&] { ++fills; });
      messages->yesNoAnswers = {true};
      EXPECT_TRUE(panel->Relatives().RelativesMenuAction(caption));
      // The lambda holds a reference to the local counter, so it must be detached before the loop
      // body ends.
      QObject::disconnect(counter);
      EXPECT_EQ(Rows(), expected);
      EXPECT_NE(expected, before) << "the case writes something";
      // Filled once at the end; the family command then opens the relative
      // again on the page, which lists it once more.
      EXPECT_EQ(fills, caption.startsWith("Mark Family") ? 2 : 1);
      // The command must leave the user where they were: same segment, same mode.
      EXPECT_EQ(panel->MatchList->ListIndex(), 0);
      EXPECT_EQ(panel->Relatives().SelectBy, mode);
    }
  }
}

// The walk is one transaction: a save refused half-way takes back what
// the segments before it wrote, and the error is shown.
TEST_F(MRCAMarkEveryTest, AFailedSaveLeavesNothingWritten) {
  Open();
  panel->Relatives().RelativesMenuAction("Show Overlapping Relatives");
  const QString before = Rows();
  // Makes the database refuse the update of Eve's link row. Raise(Abort) undoes just that
  // statement and leaves the transaction open, so the earlier segments' writes vanish only if the
  // walk itself rolls back.
  ASSERT_TRUE(Db()->Execute(QString("Create Trigger refuse Before Update On ProfileToMatches When Old.MatchId = %1 "
                                    "Begin Select Raise(Abort, 'refused'); End")
                                .arg(mThree)));
  messages->yesNoAnswers = {true};
  panel->Relatives().RelativesMenuAction("Mark side and group for All DNA Segments");
  EXPECT_EQ(Rows(), before);
  // One message for the whole walk, not one for each segment.
  EXPECT_TRUE(messages->Texts().filter("refused").size() == 1) << messages->Texts().join("|").toStdString();
  // The failed walk must also close its transaction; at a depth above 0, later writes would land
  // in it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

// In the profiles listing and with the list hidden no row lists a relative
// on a segment: the walk writes nothing.
TEST_F(MRCAMarkEveryTest, ListingsWithoutSegmentRowsWriteNothing) {
  Open();
  const QString before = Rows();
  for (const char* show : {"Show ICW Profiles", "Hide Relative List"}) {
    panel->Relatives().RelativesMenuAction(show);
    // A "Yes" is ready in case the command asks, so unchanged rows cannot be put down to a
    // declined question.
    messages->yesNoAnswers = {true};
    panel->Relatives().RelativesMenuAction("Mark Family Group for All Relatives");
    EXPECT_EQ(Rows(), before) << show;
  }
}

}  // namespace
