// The DNA comparison panel on the relative page, inside the real main window
// offscreen: the form, loading and selection, painting, in-place edits, the
// menu's marking and list actions, the MRCA box and its save, and the double
// click into the chromosome browser.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

#include "MRCAShellFixture.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/SegmentMapCheck.h"
#include "model/SourceMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

using namespace MRCAPanelData;

namespace {

// Apart from the layout check, the cases insert segments into the project database, let the page
// load the shared relative, drive the panel through its list, menu, buttons or handlers, and
// compare the outcome. SetUp gives two profiles their own ancestors and links both to that one
// relative, so a change made for one profile can be checked against the other. Seg must run before
// Open, because the list is filled by the load, and rows changed directly in SQL need a reload as
// well. Stored reads single link values back from the database, independent of what the list
// shows. Answers to yes/no questions are placed in messages->yesNoAnswers before the action that
// asks.
class MRCAPanelTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    // The qualified call runs the ProjectShellTest version and bypasses any SetUp that
    // MRCAShellTest may define.
    ProjectShellTest::SetUp();
    // Each profile has a relative record of its own. Ancestors hang on that record's id, so a
    // profile reaches its ancestors through its RelativeId and not through its own Id.
    ownA = Add("Relatives", DatabaseRow().Set("RelativeName", "A own").Set("Status", 1));
    ownB = Add("Relatives", DatabaseRow().Set("RelativeName", "B own").Set("Status", 1));
    profileA =
        Add("Profiles", DatabaseRow().Set("Name", "Anne Brown").Set("ProfileInitials", "AB").Set("RelativeId", ownA));
    profileB =
        Add("Profiles", DatabaseRow().Set("Name", "Carl Dunn").Set("ProfileInitials", "CD").Set("RelativeId", ownB));
    relative = Add("Relatives", DatabaseRow().Set("RelativeName", "Mary Example").Set("Status", 1));
    for (qint64 p : {profileA, profileB})
      Add("ProfileToRelative", DatabaseRow().Set("ProfileId", p).Set("RelativeId", relative));
    // Seq is the ahnentafel number: 1 is the person, 2 the father, 3 the mother. Cora (3) is
    // therefore on Anne's maternal line and Bob (2) on her paternal one. Dan, under the other
    // profile, deliberately shares Cora's group name, so a rename that reaches beyond one
    // profile's ancestors shows up.
    Ancestor(ownA, 1, "Brown", "Anne Brown", 1960, "");
    Ancestor(ownA, 2, "Brown", "Bob Brown", 1930, "Brown-Gray");
    Ancestor(ownA, 3, "Gray", "Cora Gray", 1932, "Gray-White");
    Ancestor(ownB, 2, "Gray", "Dan Gray", 1931, "Gray-White");
    ShowPanel(profileA);
    // Taken only after ShowPanel, which has to have the panel ready. The fixture borrows the list
    // and never deletes it.
    list = panel->MatchList;
  }
  QString Stored(qint64 profile, qint64 match, const char* column) {
    // A column name cannot be bound as a parameter, so it is spliced into the statement; pass
    // literals only. The ids are bound.
    auto rs = Db()->Select(QStringLiteral("Select %1 from ProfileToMatches where ProfileId = ? and MatchId = ?")
                               .arg(QLatin1String(column)),
                           {profile, match});
    // The marker text keeps a missing link row apart from a row whose value is an empty string.
    // Flags come back as "1" or "0".
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }
  qint64 Ancestor(qint64 own, qint64 seq, const QString& surname, const QString& name, qint64 year,
                  const QString& group) {
    return Add("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", own)
                                  .Set("Seq", seq)
                                  .Set("Surname", surname)
                                  .Set("StdSurname", surname.toLower())
                                  .Set("Name", name)
                                  .Set("BirthYear", year)
                                  .Set("GroupName", group));
  }
  // A segment of the relative seen by the profiles given.
  qint64 Seg(std::initializer_list<qint64> profiles, int chr, double start, double end, const QString& side = "?",
             const QString& group = "", bool confirmed = false, bool hidden = false, qint64 snps = 700) {
    // One row describes the segment itself, however many profiles see it. MatchSource is fixed at
    // 1 and cMs at 12.0, and the colour, copy and export checks count on these values.
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", ownA)
                                        .Set("RelativeId2", relative)
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end)
                                        .Set("cMs", 12.0)
                                        .Set("SNPs", snps)
                                        .Set("MatchSource", 1)
                                        .Set("DateAdded", "2020-01-01"));
    // Side, group, confirmed and hidden live on the link, one row per profile. A segment given to
    // both profiles thus has two independent sets of marks and takes two rows in the list.
    for (qint64 p : profiles)
      Add("ProfileToMatches", DatabaseRow()
                                  .Set("ProfileId", p)
                                  .Set("MatchId", m)
                                  .Set("RelativeId", relative)
                                  .Set("Side", side)
                                  .Set("GroupName", group)
                                  .Set("isConfirmed", confirmed)
                                  .Set("isHidden", hidden));
    return m;
  }
  void Open(qint64 segmentId = -1) {
    // A segmentId of -1 asks for no particular segment. The events are processed so that work
    // queued by the load is done before the caller looks at the list.
    page->LoadRelativeRecord(relative, segmentId);
    QApplication::processEvents();
  }
  // As a click does: the row becomes the one selected row, and the
  // selection handler runs even when the load had already chosen it.
  void Select(int row) {
    list->SetListIndex(-1);
    list->SetListIndex(row);
    QApplication::processEvents();
  }
  int RowOf(qint64 profile, qint64 match) const {
    // The match id alone is ambiguous for a segment shared by two profiles, so the profile column
    // must agree too. Look the row up again after a reload, since positions can change; -1 means
    // there is no such row.
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (list->RowTag(r).toLongLong() == match && list->Cell(r, CellProfileId) == QString::number(profile)) return r;
    return -1;
  }
  // The text hook's colour and weight for a cell.
  std::pair<QColor, bool> TextLook(int row, int column) {
    // The image is declared before the painter so that it is destroyed after it; a QPainter must
    // not outlive its device.
    QImage image(100, 22, QImage::Format_ARGB32);
    QPainter painter(&image);
    ui::CellGraphics g(painter, QRect(0, 0, 100, 22), list->font());
    // The hook reports its choice by changing g, so the colour and weight are read from there once
    // it has returned false.
    EXPECT_FALSE(panel->MatchList_CellTextPaint(g, row, column));
    return {g.ForeColor, g.Bold};
  }

  qint64 ownA = 0, ownB = 0, profileA = 0, profileB = 0, relative = 0;
  ui::ListBox* list = nullptr;
};

TEST_F(MRCAPanelTest, FormAsLaidOut) {
  // The last four columns have no width: they carry row data that is not shown, which other cases
  // read through constants such as CellSNPs, CellHidden and CellProfileId.
  EXPECT_EQ(list->ColumnWidths(), "15%,10%,14%,13%,13%,10%,*,0,0,0,0");
  QStringList headings;
  for (int c = 0; c < list->ColumnCount(); ++c) headings << list->Heading(c);
  EXPECT_EQ(headings, QStringList({"Profile", "Chr", "Start", "End", "cMs", "Side", "Group", " ", "", "", ""}));
  EXPECT_EQ(panel->OverlappingSegmentList->ColumnCount(), 15);
  EXPECT_EQ(panel->OverlappingSegmentList->ColumnWidths(), "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  // The same widths are held in two places, the list and the Relatives object, and have to be
  // changed together.
  EXPECT_EQ(panel->Relatives().TheColumnWidths, "25%,6%,6%,7%,7%,8%,0,0,0,0,0,*,0,0,0");
  EXPECT_EQ(panel->Relatives().SelectBy, 8);
  EXPECT_EQ(panel->DNAComparison->text(), "Assign MRCA to Selected DNA Segment");
  EXPECT_EQ(panel->SegmentMRCA->itemText(0), "Select Profile Ancestor");
  EXPECT_FALSE(panel->MRCABox->isEnabled());
  EXPECT_FALSE(panel->TheGroup->isEnabled());
  EXPECT_EQ(panel->TheGroup->placeholderText(), "Group Name");
  QStringList boxes;
  for (ui::CustomCheckBox* b :
       {panel->btnMaternal, panel->btnPaternal, panel->btnBoth, panel->btnUnknown, panel->btnIBS, panel->btnMRCA})
    boxes << b->text() + (b->isChecked() ? "+" : "-");
  // A plus stands for a ticked box: all five side filters start on, and the MRCA filter starts
  // off.
  EXPECT_EQ(boxes, QStringList({"Maternal+", "Paternal+", "Both+", "Unknown+", "IBS+", "MRCA-"}));
  EXPECT_EQ(panel->CurrentSideFilter().MRCA, false);
}

TEST_F(MRCAPanelTest, LoadSortsEveryProfilesLinksAndSelectsBySegmentThenPosition) {
  // The insertion order is scrambled to expose the sort. Profile comes first, then chromosome as a
  // number (2 before 10), start as a number (9.5 before 10.2), and finally end (25 before 30).
  Seg({profileB}, 10, 5, 9);
  const qint64 two = Seg({profileA, profileB}, 2, 9.5, 20);
  Seg({profileA}, 2, 10.2, 30);
  Seg({profileA}, 10, 1, 2);
  Seg({profileA}, 2, 10.2, 25);
  std::vector<qint64> many;
  // Thirty more rows make the list long enough to need scrolling. With four AB rows sorted ahead
  // of chromosome 12, many[5] lands on row 9.
  for (int i = 0; i < 30; ++i) many.push_back(Seg({profileA}, 12, i, i + 0.5));
  Open(many[5]);
  // AB has 34 links and CD has 2, because the shared segment counts once for each.
  ASSERT_EQ(list->RowCount(), 36);
  QStringList firstRows;
  for (int r = 0; r < 5; ++r)
    firstRows << list->Cell(r, 0) + " " + list->Cell(r, 1) + ":" + list->Cell(r, 2) + "-" + list->Cell(r, 3);
  EXPECT_EQ(firstRows,
            QStringList({"AB 2:9.5-20.0", "AB 2:10.2-25.0", "AB 2:10.2-30.0", "AB 10:1.0-2.0", "AB 12:0.0-0.5"}));
  EXPECT_EQ(list->RowTag(list->ListIndex()).toLongLong(), many[5]);
  EXPECT_EQ(panel->SelectedMatch, list->ListIndex());
  EXPECT_EQ(list->indexAt(QPoint(5, 2)).row(), list->ListIndex());  // scrolled to the top
  EXPECT_FALSE(panel->IgnoreChanges);
  EXPECT_EQ(list->CellToolTip(0, 0), "Anne Brown");
  EXPECT_EQ(list->Cell(0, CellSNPs), "700");

  Select(4);
  // Without a segment id the reload keeps the previous row position.
  panel->LoadMatches(-1);
  EXPECT_EQ(list->ListIndex(), 4);
  // Only the two links of the shared segment remain. Position 4 no longer exists in a list of two
  // rows, so the reload falls back to row 0.
  Db()->Execute("Delete from ProfileToMatches where MatchId <> ?", {two});
  panel->SelectedMatch = 4;
  panel->LoadMatches(-1);
  EXPECT_EQ(list->RowCount(), 2);
  EXPECT_EQ(list->ListIndex(), 0);
}

TEST_F(MRCAPanelTest, PaintUsesTheSourceColourBrownForHiddenAndBoldForTheCurrentRow) {
  Seg({profileA}, 1, 1, 10);
  Seg({profileA}, 2, 1, 10, "?", "", false, true);
  Open();
  ASSERT_EQ(list->RowCount(), 2);
  Select(0);
  // Row 1 is selected but not current, which shows that bold follows the current row and not the
  // selection.
  list->SetSelected(1, true);
  EXPECT_EQ(TextLook(0, 2), std::make_pair(SourceMethods::ColorMe(1), true));
  // Both segments have the same source, so the different colour can only come from the hidden
  // flag, which takes precedence.
  EXPECT_EQ(TextLook(1, 2), std::make_pair(QColor(0xBF, 0x99, 0x4B), false));
  EXPECT_EQ(list->Cell(1, CellHidden), "True");
}

TEST_F(MRCAPanelTest, SelectingEnablesTheBoxShowsSnpsAndLeavesTheMutualMode) {
  Seg({profileA}, 1, 1, 10, "?", "", false, false, 321);
  // A count of zero must still be reported as "0 SNPs" and not leave the previous text standing.
  Seg({profileA}, 2, 1, 10, "?", "", false, false, 0);
  Open();
  // The row the load selects is ready for its MRCA at once: no click on
  // another segment and back is needed.
  ASSERT_EQ(list->ListIndex(), 0);
  EXPECT_TRUE(panel->MRCABox->isEnabled());
  EXPECT_TRUE(panel->SegmentMRCA->isEnabled());
  // Puts the panel in the mutual mode by hand; selecting a row has to move it on to 3.
  panel->Relatives().SelectBy = 11;
  Select(1);
  EXPECT_TRUE(panel->MRCABox->isEnabled());
  EXPECT_EQ(panel->Relatives().SelectBy, 3);
  EXPECT_EQ(frame->Status()->text(), "0 SNPs");
  Select(0);
  EXPECT_EQ(frame->Status()->text(), "321 SNPs");
  list->SetListIndex(-1);
  QApplication::processEvents();
  EXPECT_FALSE(panel->MRCABox->isEnabled());
  EXPECT_EQ(panel->SelectedMatch, -1);

  // A relative without segments leaves no box for a row that is gone.
  Select(0);
  ASSERT_TRUE(panel->MRCABox->isEnabled());
  // Removing the links is enough to empty the list, although the Matches rows stay.
  Db()->Execute("Delete from ProfileToMatches");
  Open();
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_FALSE(panel->MRCABox->isEnabled());
}

TEST_F(MRCAPanelTest, InPlaceEditsFollowTheEditRules) {
  const qint64 m = Seg({profileA, profileB}, 1, 1, 10, "M", "Gray-White", true);
  Open();
  const int row = RowOf(profileA, m);
  // Through the list's own editor: typed text (or none), then Return.
  const auto edit = [&](int r, int column, const QString* text) {
    // A failed ASSERT returns from the lambda only, and the test body then carries on with the
    // next edit.
    ASSERT_TRUE(panel->MatchList_CellClick(r, column, 0, 0));
    ASSERT_TRUE(list->ActiveEditor());
    if (text) list->ActiveEditor()->setText(*text);
    list->CommitEdit();
  };
  const QString lower = "m", x = "x", slashes = "///";
  // Starts from a cleared mark, so the later checks see only what these edits did.
  MatchMethods::ClearSegmentMapMark();
  edit(row, CellSide, nullptr);  // Return without typing
  // Lower case "m" counts as the stored "M". Since nothing changes, the confirmation survives and
  // the map is not marked.
  edit(row, CellSide, &lower);
  EXPECT_EQ(Stored(profileA, m, "isConfirmed"), "1");
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  // A letter that is no side is stored as "?". This is a real change, so it drops the confirmation
  // and marks the segment map.
  edit(row, CellSide, &x);
  EXPECT_EQ(list->Cell(row, CellSide), "?");
  EXPECT_EQ(list->Cell(row, CellConfirmed), "False");
  EXPECT_EQ(Stored(profileA, m, "Side"), "?");
  EXPECT_EQ(Stored(profileA, m, "isConfirmed"), "0");
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  // The edit belongs to one profile's link; the other profile's side and confirmation for the same
  // segment must not move.
  EXPECT_EQ(Stored(profileB, m, "Side"), "M");
  EXPECT_EQ(Stored(profileB, m, "isConfirmed"), "1");

  // Plants a slash that the editor itself would not store, and sets the confirmation again so that
  // its loss can be seen.
  Db()->Execute("Update ProfileToMatches set GroupName = 'Gray/White', isConfirmed = 1 where ProfileId = ?",
                {profileA});
  panel->LoadMatches(-1);
  const int again = RowOf(profileA, m);
  edit(again, CellGroup, nullptr);  // left as it was, but holds "/"
  EXPECT_EQ(Stored(profileA, m, "GroupName"), "GrayWhite");
  EXPECT_EQ(Stored(profileA, m, "isConfirmed"), "0");
  // Nothing is left once the slashes are removed, so the edit is refused and both list and
  // database keep the old name.
  edit(again, CellGroup, &slashes);
  EXPECT_EQ(messages->Texts().back(), "Invalid Group Name");
  EXPECT_EQ(Stored(profileA, m, "GroupName"), "GrayWhite");
  EXPECT_EQ(list->Cell(again, CellGroup), "GrayWhite");
  // A column that cannot be edited answers false and opens no editor.
  EXPECT_FALSE(panel->MatchList_CellClick(again, CellChr, 0, 0));
}

TEST_F(MRCAPanelTest, MarkingForSelectedWritesTheCurrentRowsMarks) {
  std::vector<qint64> segs;
  // The stretches 0-5, 10-15 up to 90-95 are added in sort order, so row i shows segs[i].
  for (int i = 0; i < 10; ++i) segs.push_back(Seg({profileA}, 1, i * 10, i * 10 + 5, "?", ""));
  Db()->Execute(
      "Update ProfileToMatches set Side = 'P', GroupName = 'Smith-Jones (2)', isConfirmed = 1 "
      "where MatchId = ?",
      {segs[3]});
  Open();
  Select(3);
  // Rows 3, 4 and 9 form a selection with a gap, which lets segs[5] prove that unselected rows in
  // between are left alone.
  list->SetSelected(4, true);
  list->SetSelected(9, true);
  MatchMethods::ClearSegmentMapMark();
  messages->yesNoAnswers = {false};
  // Declining here makes the action return false, unlike the variant for a whole profile, which
  // returns true after a No.
  EXPECT_FALSE(panel->MenuAction("Mark Side, MRCA and Group for Selected"));
  EXPECT_FALSE(MatchMethods::SegmentMapMarked());
  EXPECT_EQ(Stored(profileA, segs[4], "Side"), "?");
  EXPECT_EQ(messages->shown.back().message, "Set Selected DNA segments to the Smith-Jones (2) group?");

  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Mark Side, MRCA and Group for Selected"));
  for (int i : {3, 4, 9}) {
    EXPECT_EQ(Stored(profileA, segs[i], "Side"), "P") << i;
    // The question quotes the name as stored, but the written name loses its parentheses:
    // "Smith-Jones (2)" becomes "Smith-Jones 2", also on the current row the marks came from.
    EXPECT_EQ(Stored(profileA, segs[i], "GroupName"), "Smith-Jones 2") << i;
    EXPECT_EQ(Stored(profileA, segs[i], "isConfirmed"), "1") << i;
  }
  EXPECT_EQ(Stored(profileA, segs[5], "Side"), "?");
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
}

TEST_F(MRCAPanelTest, MarkingForProfileAsksNamingTheInitialsAndNoWritesNothing) {
  const qint64 a = Seg({profileA}, 1, 1, 10, "M", "Gray-White", true);
  const qint64 b = Seg({profileB}, 2, 1, 10);
  const qint64 a2 = Seg({profileA}, 3, 1, 10);
  Open();
  Select(RowOf(profileA, a));
  messages->yesNoAnswers = {false};
  EXPECT_TRUE(panel->MenuAction("Mark Side, MRCA and Group for Profile"));
  EXPECT_EQ(messages->shown.back().title, "Mark All DNA Segments");
  EXPECT_EQ(messages->shown.back().message, "Set all of Mary Example's DNA segments with AB to 'Gray-White' group?");
  EXPECT_EQ(Stored(profileA, a2, "Side"), "?");
  Select(RowOf(profileA, a));
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Mark Side, MRCA and Group for Profile"));
  EXPECT_EQ(Stored(profileA, a2, "GroupName"), "Gray-White");
  // The marking covers AB's links only, so CD's segment with the same relative keeps its blank
  // group.
  EXPECT_EQ(Stored(profileB, b, "GroupName"), "");

  // A group name left in the panel is not enough: without a current row, marking stops with the
  // message.
  panel->SelectedGroup = "x";
  list->SetListIndex(-1);
  panel->MarkSideGroup(true, 0);
  EXPECT_EQ(messages->Texts().back(), "Select DNA Segment first");
}

TEST_F(MRCAPanelTest, FamilyGroupForAllProfilesAndTheSaveFillOnlyABlankFamilyGroup) {
  Seg({profileA}, 1, 1, 10, "M", "Gray-White");
  Seg({profileB}, 1, 20, 30, "P", "");
  Open();
  // Row 0 is AB's segment, as the list sorts by profile first.
  Select(0);
  EXPECT_TRUE(panel->MenuAction("Mark Family Group for All Profiles"));
  auto rs = Db()->Select(
      "Select ProfileId, FamilyGroup, Side from ProfileToRelative where RelativeId = ? "
      "Order By ProfileId",
      {relative});
  ASSERT_EQ(rs->RowCount(), 2);
  // Each profile takes the marks of its own segment: AB gets Gray-White and M, while CD gets side
  // P and keeps a blank family group.
  EXPECT_EQ(rs->At(0, 1).StringValue() + "/" + rs->At(0, 2).StringValue(), "Gray-White/M");
  EXPECT_EQ(rs->At(1, 1).StringValue() + "/" + rs->At(1, 2).StringValue(), "/P");
}

TEST_F(MRCAPanelTest, AncestorBoxOffersTheSidesLineAndSavesTheChosenGroup) {
  const qint64 m = Seg({profileA}, 1, 1, 10, "M", "", false);
  Open();
  Select(0);
  QStringList offered;
  for (int i = 0; i < panel->SegmentMRCA->count(); ++i) offered << panel->SegmentMRCA->itemText(i);
  // Side M limits the choice to the mother's line, so Cora (3) is offered while Bob (2) and Anne
  // herself (1) are not. The first entry is the prompt and never an ancestor.
  EXPECT_EQ(offered, QStringList({"Select Profile Ancestor", "Gray, Cora  b. 1932"}));
  EXPECT_FALSE(panel->btnSave->isEnabled());
  panel->SegmentMRCA->setCurrentIndex(1);
  EXPECT_TRUE(panel->btnSave->isEnabled());
  EXPECT_EQ(panel->TheGroup->text(), "Gray-White");
  // Filling the group from the chosen ancestor must not count as typing; otherwise the save would
  // treat it as a rename.
  EXPECT_FALSE(panel->hasGroupChanged);
  panel->btnSave_MouseUp();
  EXPECT_EQ(Stored(profileA, m, "GroupName"), "Gray-White");
  EXPECT_EQ(Stored(profileA, m, "Side"), "M");
  EXPECT_EQ(Stored(profileA, m, "isConfirmed"), "1");
  // The save also carries the group and side over to the profile's link with the relative.
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where ProfileId = ? and FamilyGroup = 'Gray-White' and "
                  "Side = 'M'",
                  {profileA}),
            1);
  // The reload preselects the ancestor of the confirmed segment.
  EXPECT_EQ(panel->SegmentMRCA->currentIndex(), 1);

  // Typing a new name renames only that ancestor, after the question.
  panel->TheGroup->setText("Gray/Black");
  EXPECT_TRUE(panel->hasGroupChanged);
  messages->yesNoAnswers = {false};
  panel->btnSave_MouseUp();
  // The name is cleaned before the question is asked, so the box shows "GrayBlack" even though the
  // No left the ancestor untouched.
  EXPECT_EQ(panel->TheGroup->text(), "GrayBlack");
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName = 'GrayBlack'"), 0);
  // Bob, another ancestor of the same profile, already has this name, so the rename is refused
  // despite the Yes.
  panel->TheGroup->setText("Brown-Gray");
  messages->yesNoAnswers = {true};
  panel->btnSave_MouseUp();
  EXPECT_EQ(messages->Texts().back(), "Cannot change group name as it is already being used");
  panel->TheGroup->setText("Gray-Black");
  messages->yesNoAnswers = {true};
  panel->btnSave_MouseUp();
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName = 'Gray-Black' and RelativeId = ?", {ownA}), 1);
  EXPECT_EQ(Count("Select count(*) from Ahnentafels where GroupName = 'Gray-White'"), 1);  // B's own stays
  // The rename reaches the segment as well, keeping its group in step with the ancestor's.
  EXPECT_EQ(Stored(profileA, m, "GroupName"), "Gray-Black");

  panel->TheGroup->setText("  ");
  panel->btnSave_MouseUp();
  EXPECT_EQ(messages->Texts().back(), "Invalid Group Name");
}

TEST_F(MRCAPanelTest, HideDeleteAndRedundantActions) {
  const qint64 shared = Seg({profileA, profileB}, 1, 10, 50);
  // 20-30 lies wholly inside the 10-50 of the shared segment on the same chromosome, which makes
  // it the redundant one. The segment on chromosome 5 has nothing covering it.
  const qint64 inner = Seg({profileA}, 1, 20, 30);
  const qint64 other = Seg({profileA}, 5, 1, 2);
  Open();
  Select(RowOf(profileA, shared));
  EXPECT_EQ(panel->MatchList->Cell(RowOf(profileA, shared), CellHidden), "False");
  EXPECT_TRUE(panel->MenuAction("Hide Segment"));
  EXPECT_EQ(Stored(profileA, shared, "isHidden"), "1");
  EXPECT_EQ(Stored(profileB, shared, "isHidden"), "0");
  Select(RowOf(profileA, shared));
  // visualRect answers in viewport coordinates, while the menu is asked for at a point in the
  // list, so the point has to be mapped.
  const QPoint at =
      list->viewport()->mapTo(list, list->visualRect(list->model()->index(list->ListIndex(), 0)).center());
  auto menu = list->BuildContextualMenu(at);
  ASSERT_TRUE(menu);
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  EXPECT_EQ(captions, QStringList({"Mark Side/Group", "Hide/Delete", "Export", "", "Summarize Shared cMs by Profile"}));
  // The caption follows the current row's state, which was hidden just above.
  EXPECT_EQ(menu->actions()[1]->menu()->actions()[0]->text(), "Unhide Segment");

  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Delete Redundant Segments"));
  EXPECT_EQ(messages->Texts().back(), "1 Deleted");
  EXPECT_EQ(Count("Select count(*) from Matches where Id = ?", {inner}), 0);

  Select(RowOf(profileA, other));
  messages->yesNoAnswers = {false};
  MatchMethods::ClearSegmentMapMark();
  EXPECT_TRUE(panel->MenuAction("Delete Selected Segments"));
  EXPECT_TRUE(MatchMethods::SegmentMapMarked());
  // After the No the three rows stand: the shared segment once per profile, and the one on
  // chromosome 5. The map is marked all the same.
  EXPECT_EQ(list->RowCount(), 3);
  Select(RowOf(profileB, shared));
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(panel->MenuAction("Delete Selected Segments"));
  // Deleting from CD's row removes the links of both profiles, so two rows go and one is left.
  EXPECT_EQ(Count("Select count(*) from ProfileToMatches where MatchId = ?", {shared}), 0);
  EXPECT_EQ(list->RowCount(), 1);
}

TEST_F(MRCAPanelTest, CopyAndExportTheWholeList) {
  const qint64 m = Seg({profileA}, 7, 12.34, 45.6, "M", "Baker-Miller");
  // Blank side and group still get their separators, which is why the copied line ends in four
  // spaces.
  Seg({profileA}, 9, 1, 2, "", "");
  Open();
  Select(1);
  EXPECT_TRUE(panel->MenuAction("Copy Matches to Clipboard"));
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Mary Example\r\n\r\nProfile  Chr  Start-End  cMs  Side  Group\r\n"
            "AB  7  12.3-45.6  12.0 cMs  M  Baker-Miller\r\nAB  9  1.0-2.0  12.0 cMs    \r\n");

  QString proposed;
  // An empty path stands for a cancelled dialog; the action still returns true. The chooser also
  // records the file name it was offered.
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  EXPECT_TRUE(panel->MenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "MatchList.csv");
  const QString path = project->Documents().File("out");
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return path; });
  EXPECT_TRUE(panel->MenuAction("Export Displayed Data to .csv file"));
  // The chosen path has no extension, so the export has to add it.
  QFile file(path + ".csv");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], R"("Key","Profile","Chr","Start","End","cMs","Side","Group",)");
  // The key column holds the match id, numbers are cut to one decimal as in the list (12.34 gives
  // 12.3), and every line ends with a comma.
  EXPECT_EQ(lines[1], QString(R"("%1","AB","7","12.3","45.6","12.0","M","Baker-Miller",)").arg(m));
}

TEST_F(MRCAPanelTest, DoubleClickOpensTheBrowserOnTheStretchForTheRowsProfile) {
  Seg({profileB}, 23, 12.34, 56.78, "P");
  Open();
  Select(0);
  panel->MatchList_DoubleClick();
  QApplication::processEvents();
  MatchControl* browser = frame->MatchPage();
  EXPECT_EQ(frame->CurrentPage(), Page::SegmentList);
  // The fixture starts on AB, so the double click must also switch the current profile to the one
  // of the row.
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profileB);
  EXPECT_EQ(browser->btnChr->currentText(), "X");
  EXPECT_EQ(browser->Chr, 23);
  // The browser gets the stretch rounded to one decimal, 12.34 to 12.3 and 56.78 to 56.8, and
  // shows chromosome 23 as X.
  EXPECT_DOUBLE_EQ(browser->StartPoint, 12.3);
  EXPECT_DOUBLE_EQ(browser->EndPoint, 56.8);
  EXPECT_EQ(browser->RelativeId, relative);
  EXPECT_EQ(browser->DisplayOption, 1);
  EXPECT_FALSE(browser->btnMaternal->isChecked());
  EXPECT_TRUE(browser->btnPaternal->isChecked());
  EXPECT_EQ(frame->Status()->text(),
            "Displaying matches that overlap with Mary Example (Use ESC to return to full display).");
}

TEST_F(MRCAPanelTest, ChangeProfileKeepsTheProfileInTheMutualMode) {
  Seg({profileB}, 1, 1, 10);
  Open();
  Select(0);
  // Set after Select, because selecting a row would itself take the panel out of mode 11.
  panel->Relatives().SelectBy = 11;
  panel->ChangeProfile();
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profileA);
  panel->Relatives().SelectBy = 8;
  panel->ChangeProfile();
  EXPECT_EQ(App().Main().CurrentProfile()->Id, profileB);
}

TEST_F(MRCAPanelTest, ClearingEmptiesThePanelAndASwitchForgetsTheAncestors) {
  Seg({profileA}, 1, 1, 10);
  Open();
  Select(0);
  // Ancestors must be loaded first, or the count of 1 after clearing, the prompt alone, would
  // prove nothing.
  ASSERT_GT(panel->SegmentMRCA->count(), 1);
  window->ClearPagesForSwitch();
  EXPECT_EQ(panel->SegmentMRCA->count(), 1);
  EXPECT_EQ(panel->SegmentMRCA->currentIndex(), 0);
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_FALSE(panel->hasGroupChanged);
  EXPECT_TRUE(panel->TheGroup->text().isEmpty());
  panel->ClearMatchForm();  // again, on an empty panel
  EXPECT_EQ(panel->SegmentMRCA->count(), 1);
}

}  // namespace
