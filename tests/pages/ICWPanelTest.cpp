/*
 * Drives the ICW list of the relative page through a project shell and its database, and compares
 * the cells on view with the rows stored behind them. Relatives, profile links and ICW pairs are
 * seeded through small helpers before the list is opened, because a load reads the database once
 * and later rows stay unseen until a reload. Menu commands are run by caption and act on the rows
 * selected beforehand. Yes/no questions are answered and recorded by the message recorder, while
 * the panel's plain messages go to a string list of the fixture.
 */
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include "StatementCounter.h"
#include "TestSupport.h"
#include "common/TextUtilities.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "model/ICWPanelData.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/icw/ICWContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/ListBox.h"

using namespace ICWPanelData;

namespace {

// Two relatives anchor the data: own belongs to the current profile, and shown is the one whose
// ICW list is opened. The two sets of segment and cM columns compare a listed relative with each
// of them.
class ICWPanelTest : public ProjectShellTest {
 protected:
  // The order matters: the base class supplies the database and frame, own must exist before the
  // profile row that refers to it, and the profile must be current before the page is used. Linked
  // stores the profile id, so shown comes last.
  void SetUp() override {
    ProjectShellTest::SetUp();
    own = AddRelative("Profile Person");
    profile = Db()->AddRow(
        "Profiles", DatabaseRow().Set("Name", "Profile Person").Set("ProfileInitials", "PP").Set("RelativeId", own));
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    page = frame->RelativePage();
    panel = page->ICWAnalysis;
    list = panel->ICWListbox;
    panel->PlainMessage = [this](const QString& text) { plain << text; };
    frame->SelectPage(Page::Relative);
    shown = Linked("Shown Relative");
  }
  // GoogleTest runs this even after a fatal assertion has ended a test early, so the name display
  // flags, which live in the application object and not in the fixture, do not carry over into the
  // next test.
  void TearDown() override {
    App().Privatize = App().UseInitialsLastName = false;
    ProjectShellTest::TearDown();
  }

  // Adds a bare relative with no link to a profile and returns its id. Status 0 is the one the
  // list shows as "New".
  static qint64 AddRelative(const QString& name, qint64 source = 1) {
    return Db()->AddRow("Relatives",
                        DatabaseRow().Set("RelativeName", name).Set("DataSource", source).Set("Status", 0));
  }
  // Side and family group belong to the link between profile and relative, so they are stored in
  // ProfileToRelative. The id returned is the relative's, not that of the link row.
  qint64 Linked(const QString& name, const QString& side = "M", const QString& group = "") {
    const qint64 id = AddRelative(name);
    Db()->AddRow("ProfileToRelative", DatabaseRow()
                                          .Set("ProfileId", profile)
                                          .Set("RelativeId", id)
                                          .Set("Side", side)
                                          .Set("FamilyGroup", group)
                                          .Set("MRCANote", ""));
    return id;
  }
  // The smaller id goes first whatever the order of the arguments: Pair(7, 3) stores 3 and 7.
  // Queries on ICWs can therefore name the older relative as RelativeId1. Each call adds a row
  // without looking for an existing one.
  static void Pair(qint64 a, qint64 b, double cms, qint64 segments = 1, qint64 source = 1) {
    Db()->AddRow("ICWs", DatabaseRow()
                             .Set("RelativeId1", std::min(a, b))
                             .Set("RelativeId2", std::max(a, b))
                             .Set("cMs", cms)
                             .Set("NumSegments", segments)
                             .Set("MatchSource", source));
  }
  // Gives a relative both pairs that a list row draws on. Member("B", 50, 30, 10) stores 50 cM
  // with shown and 30 cM with own, each with 10 segments. No segment rows are added, just the
  // count.
  qint64 Member(const QString& name, double withShown, double withProfile, qint64 segments = 1,
                const QString& side = "M") {
    const qint64 id = Linked(name, side);
    Pair(shown, id, withShown, segments);
    Pair(own, id, withProfile, segments);
    return id;
  }
  // Opens the relative shown on the ICW Analysis tab, which loads the list.
  void Open() {
    page->LoadRelativeRecord(shown, -1);
    // Setting a tab that is already current emits no signal, so a second Open in the same test has
    // to load the table itself.
    if (page->RelativeTabs->currentIndex() != 5) page->RelativeTabs->setCurrentIndex(5);
    else panel->LoadICWTable();
  }
  // Cells come in row order, so comparing the result with a list checks the sorting as well as the
  // content.
  QStringList Column(int c) const {
    QStringList out;
    for (int i = 0; i < list->RowCount(); ++i) out << list->Cell(i, c);
    return out;
  }
  // The row tag holds the relative's id. Rows move with a sort or reload, so tests look them up
  // again by id; -1 means the relative is not listed.
  int RowOf(qint64 id) const {
    for (int i = 0; i < list->RowCount(); ++i)
      if (list->RowTag(i).toLongLong() == id) return i;
    return -1;
  }
  // Replaces the earlier selection. The ids must be listed, since an absent one would pass -1 on
  // as the row.
  void Select(std::initializer_list<qint64> ids) {
    list->clearSelection();
    for (qint64 id : ids) list->SetSelected(RowOf(id), true);
  }
  // Runs a command by its caption alone, without building the menu, so entries of a submenu such
  // as "MRCA" are reached the same way.
  bool Choose(const QString& caption) {
    QMenu menu;
    // Declared after its parent menu so that it is destroyed first and leaves the menu's children;
    // in the other order the menu would delete an object on the stack.
    QAction item(caption, &menu);
    return list->ContextualMenuAction(&item);
  }
  QStringList MenuAt(int row) {
    QMenu menu;
    const QRect r = list->visualRect(list->model()->index(row, 0));
    // visualRect answers in viewport coordinates while the menu is asked for in those of the list,
    // which differ by the header and frame.
    const QPoint at = list->viewport()->mapTo(list, r.center());
    list->ConstructContextualMenu(menu, at.x(), at.y());
    QStringList items;
    for (QAction* a : menu.actions()) items << (a->isSeparator() ? "-" : a->text());
    return items;
  }
  // Gives the first column of the first row, or -1 when the query fails or finds nothing.
  static qint64 Int(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  static QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }

  MessageRecorder messages;
  qint64 own = -1, profile = -1, shown = -1;
  RelativeContainer* page = nullptr;
  ICWContainer* panel = nullptr;
  ui::ListBox* list = nullptr;
  QStringList plain;
};

TEST_F(ICWPanelTest, FormFollowsItsControlTable) {
  Open();
  // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the panel's
  // grandparent.
  EXPECT_EQ(panel->parentWidget()->parentWidget(), page->RelativeTabs);
  EXPECT_EQ(list->ColumnCount(), 11);
  EXPECT_EQ(list->ColumnWidths(), "15%, 8%,5%,5%,10%,4%,5%,5%,6%,*,0");
  QStringList headings;
  for (int c = 0; c < 11; ++c) headings << list->Heading(c);
  EXPECT_EQ(headings, (QStringList{"ICW", " ", "# Segs", "cMs", "Profile Group", "Side", "# Segs", "cMs", " Status",
                                   "MRCA Note", " "}));
  EXPECT_TRUE(list->MultipleSelection());
  EXPECT_EQ(list->DefaultRowHeight(), 22);
  EXPECT_EQ(panel->MRCAHeader->text(), "Relatives Mutually ICW Profile");
  EXPECT_TRUE(panel->MRCAHeader1->text().startsWith("To confirm the relationship, look for relatives mutually ICW"));
  EXPECT_EQ(panel->BoxMerge->FillColor(), QColor(0x99, 0xCC, 0xCC));
  EXPECT_EQ(panel->BoxMerge->TopLeftColor(), QColor(0x40, 0x80, 0x80));
  EXPECT_EQ(panel->BoxMerge->BottomRightColor(), QColor(0x8D, 0xC7, 0xC7));
  EXPECT_EQ(panel->btnNoTree->parentWidget(), panel);
  EXPECT_EQ(panel->btnNoTree->Help, "");

  // Pairs each check box with its caption and opening state: the five side filters start checked,
  // the other four unchecked.
  struct Box {
    ui::CustomCheckBox* box;
    const char* caption;
    bool checked;
  } boxes[] = {{panel->btnMaternal, "Maternal", true},
               {panel->btnPaternal, "Paternal", true},
               {panel->btnBoth, "Both", true},
               {panel->btnUnknown, "Unknown", true},
               {panel->btnIBS, "IBS", true},
               {panel->btnMRCA, "MRCA", false},
               {panel->btnNew, "New", false},
               {panel->btnDupName, "Names", false},
               {panel->btnNoTree, "Hide No Tree Relatives", false}};
  for (const Box& b : boxes) {
    EXPECT_EQ(b.box->text(), b.caption);
    EXPECT_EQ(b.box->isChecked(), b.checked) << b.caption;
  }
  EXPECT_TRUE(panel->btnDupName->font().italic());
  EXPECT_EQ(panel->btnDupName->Help, "Italicize relatives with duplicate names.  Affects performance");

  // The first load fills the source pop-up and chooses "Select Source".
  ASSERT_GT(panel->SourceList->count(), 1);
  EXPECT_EQ(panel->SourceList->itemText(0), "Select Source");
  EXPECT_EQ(panel->SourceIndex, -1);
  // Entry 0 is the one without a filter. toInt gives 0 for an item without data, so this also
  // catches a source added without its id.
  for (int i = 1; i < panel->SourceList->count(); ++i) EXPECT_NE(panel->SourceList->itemData(i).toInt(), 0);
  EXPECT_EQ(panel->Id, shown);
}

// The instruction line under the caption shows whole within its box in the main window.
TEST_F(ICWPanelTest, InstructionLineFitsItsBox) {
  Open();
  QLabel* line = panel->MRCAHeader1;
  ASSERT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(),
            "To confirm the relationship, look for relatives mutually ICW each other thru 3 different children of the "
            "MRCAs");
  const QRect box = line->contentsRect();
  // Lays the text out at the box's width with 10000 pixels of height to spare, so the result is
  // the height the wrapped text really needs. The width check further down catches a single word
  // too long to wrap.
  const QRect needed =
      QFontMetrics(line->font())
          .boundingRect(QRect(0, 0, box.width(), 10000), int(line->alignment()) | Qt::TextWordWrap, line->text());
  EXPECT_LE(needed.height(), box.height());
  EXPECT_LE(needed.width(), box.width());
  EXPECT_TRUE(line->font().italic());
}

TEST_F(ICWPanelTest, LoadSortsAndFiltersAndTheBoxesReload) {
  // A and B tie at 50 cM with shown, so B's 30 cM with the profile puts it before A's 10. C comes
  // last with 20 despite its 90 with the profile. The side "?" places C under the Unknown box, and
  // 9, 10 and 11 segments test a numeric sort.
  const qint64 a = Member("A", 50, 10, 9), b = Member("B", 50, 30, 10), c = Member("C", 20, 90, 11, "?");
  Open();
  EXPECT_EQ(Column(CellName), (QStringList{"B", "A", "C"}));  // equal cM with the shown relative: cM with the profile
  ASSERT_EQ(list->RowCells(0).size(), CellCount);
  EXPECT_EQ(list->Cell(0, CellSource), "1");
  list->SetSortedColumn(CellSegs);
  list->SetSortDirection(Qt::AscendingOrder);
  list->Sort();
  // Sorted as text this would be 10, 11, 9.
  EXPECT_EQ(Column(CellSegs), (QStringList{"9", "10", "11"}));

  panel->btnUnknown->setChecked(false);
  EXPECT_EQ(RowOf(c), -1);
  panel->btnUnknown->setChecked(true);
  // The reload also drops the sort by segments, which would have given A, B, C, and returns to the
  // order by cM.
  EXPECT_EQ(Column(CellName), (QStringList{"B", "A", "C"}));

  // Checking a box that is already checked (Escape) does not reload.
  const qint64 late = Member("Late", 70, 70);
  panel->btnBoth->setChecked(true);
  EXPECT_EQ(RowOf(late), -1);
  // This box does change state, so the list is read again and Late joins A, B and C.
  panel->btnDupName->setChecked(true);
  EXPECT_EQ(list->RowCount(), 4);

  // The wheel never changes the source; choosing "Select Source" again
  // lifts the source filter.
  const int before = panel->SourceList->currentIndex();
  // One notch downwards, sent straight to the combo box; a plain QComboBox would normally move on
  // to the next entry.
  QWheelEvent wheel(QPointF(5, 5), panel->SourceList->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(panel->SourceList, &wheel);
  EXPECT_EQ(panel->SourceList->currentIndex(), before);
  // The relatives and pairs here all carry source 1, so A can pass the filter for source 2 only
  // through this match key.
  Db()->AddRow("MatchKeys", DatabaseRow().Set("RelativeId", a).Set("MatchKey", "ka").Set("MatchSource", 2));
  panel->SourceList->setCurrentIndex(panel->SourceList->findData(2));
  EXPECT_EQ(panel->SourceIndex, 2);
  EXPECT_EQ(Column(CellName), (QStringList{"A"}));
  panel->SourceList->setCurrentIndex(0);
  EXPECT_EQ(panel->SourceIndex, -1);
  EXPECT_EQ(list->RowCount(), 4);
  Q_UNUSED(b);
}

TEST_F(ICWPanelTest, PaintingReadsNothingAndShowsMissingSegments) {
  const qint64 noSegs = Member("No Segments", 40, 40);
  Open();
  list->resize(1000, 300);
  // A selected row could be painted in the highlight colour and hide the yellow looked for below.
  list->clearSelection();
  // Created after the load so that statements run by Open are not counted and the count covers the
  // painting alone.
  StatementCounter counter;
  const QImage image = list->viewport()->grab().toImage();
  EXPECT_EQ(counter.count, 0);
  // Member stores a segment count but no segments, which the second column marks in yellow. The
  // pixel is taken two in from the corner, clear of the cell's edge.
  const QRect cell = list->visualRect(list->model()->index(RowOf(noSegs), 1));
  EXPECT_EQ(QColor(image.pixel(cell.left() + 2, cell.top() + 2)), App().ColorYellow);
}

TEST_F(ICWPanelTest, EditsAndRightClick) {
  const qint64 x = Member("X", 40, 40);
  Open();
  const int row = RowOf(x);
  list->EditCell(row, CellSide);
  ASSERT_NE(list->ActiveEditor(), nullptr);
  // Typed in lower case on purpose: both the cell and the stored link must end up with "B".
  list->ActiveEditor()->setText("b");
  list->CommitEdit();
  EXPECT_EQ(list->Cell(row, CellSide), "B");
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {x}), "B");

  // A right click on an editable column starts no edit.
  const QRect r = list->visualRect(list->model()->index(row, CellGroup));
  // Item views receive mouse events through their viewport, so both the position and the target
  // are the viewport's.
  QMouseEvent press(QEvent::MouseButtonPress, r.center(), list->viewport()->mapToGlobal(r.center()), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  EXPECT_EQ(list->ActiveEditor(), nullptr);
}

TEST_F(ICWPanelTest, MenuEntriesAndSubMenus) {
  const qint64 x = Member("X", 40, 40);
  Open();
  EXPECT_TRUE(MenuAt(0).isEmpty());  // nothing selected
  list->SetListIndex(RowOf(x));
  // "Mark Status" is expected in the menu even with no status codes to offer.
  Db()->Execute("Delete from StatusCodes");
  const QStringList items = MenuAt(RowOf(x));
  EXPECT_EQ(items, (QStringList{"Relative's Ahnentafel",
                                "Relative's Segment List",
                                "-",
                                "Capitalize Relative Name",
                                "-",
                                "Display Relatives Mutually ICW",
                                "Display Relatives on Same Chromosome",
                                "Display Relatives NOT on Same Chromosome",
                                "-",
                                "Mark Status",
                                "Mark Profile Group for Selected",
                                "-",
                                "Search Name",
                                "Search Last Name",
                                "-",
                                "Compare Ahnentafel Groups",
                                "Compare Ahnentafel Surnames",
                                "-",
                                "Merge Selected Relatives",
                                "-",
                                "Delete Selected ICWs",
                                "-"}));
  // A primary match key is what adds "Open" as the last entry; without one the menu ends in a
  // separator, as above.
  Db()->AddRow(
      "MatchKeys",
      DatabaseRow().Set("RelativeId", x).Set("MatchKey", "KIT1").Set("MatchSource", 1).Set("isPrimaryKey", true));
  EXPECT_EQ(MenuAt(RowOf(x)).last(), "Open");
  // Over no row with a row selected: no entry.
  QMenu menu;
  list->ConstructContextualMenu(menu, 10, list->height() - 5);
  EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(ICWPanelTest, SearchesStatusAndSegmentList) {
  const qint64 x = Member("Ann  Lee Smith", 40, 40);
  const qint64 y = Member("Y", 30, 30);
  // These two have no ICW pairs and so are not in the ICW list, yet the search reaches them.
  // "Smithfield Joe" must not match, as Smith is neither its last word nor a whole word in it. The
  // double space in Ann's name must not disturb finding her last name.
  Linked("Bob Smith");
  Linked("Smithfield Joe");
  Open();
  list->SetListIndex(RowOf(x));
  Choose("Search Last Name");
  QStringList found;
  for (int i = 0; i < page->RelativeList->RowCount(); ++i) found << page->RelativeList->Cell(i, 0);
  found.sort();
  EXPECT_EQ(found, (QStringList{"Ann  Lee Smith", "Bob Smith"}));

  // A status marks the current row only.
  Select({x, y});
  Choose("MRCA");
  EXPECT_EQ(list->Cell(RowOf(x), CellStatus), "MRCA");
  EXPECT_EQ(list->Cell(RowOf(y), CellStatus), "New");
  // The list shows captions while the table holds codes: MRCA is stored as 5 and New as 0.
  EXPECT_EQ(Int("Select Status from Relatives where Id = ?", {x}), 5);
  EXPECT_EQ(Int("Select Status from Relatives where Id = ?", {y}), 0);

  Choose("Relative's Segment List");
  EXPECT_EQ(plain, (QStringList{"No segments found"}));
  Choose("Display Relatives on Same Chromosome");
  EXPECT_EQ(plain.last(), "No segments for comparison");
  // The status line is set even though no segments were found to compare.
  EXPECT_EQ(frame->Status()->text(), "Relatives on same chromosomes");
}

TEST_F(ICWPanelTest, MarkProfileGroupSkipsMrca) {
  // A is the first selected row and hands its empty group and side P to the others. The empty
  // group explains the gap in the question's "as  and side as P".
  const qint64 a = Member("A", 40, 40, 1, "P"), b = Member("B", 30, 30, 1, "M"), m = Member("M", 20, 20, 1, "M");
  Db()->Execute("Update ProfileToRelative set FamilyGroup = 'Old-Group' where RelativeId in (?, ?)", {b, m});
  Db()->Execute("Update Relatives set Status = 5 where Id = ?", {m});
  Open();
  // The lower-case caption shows that the MRCA check does not depend on case.
  list->SetCell(RowOf(m), CellStatus, "mrca");
  Select({a, b, m});
  messages->yesNoAnswers = {false};
  Choose("Mark Profile Group for Selected");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {b}), "Old-Group");
  messages->yesNoAnswers = {true};
  Choose("Mark Profile Group for Selected");
  // Fatal, because shown[1] is read next. Two questions are expected: the one declined and the one
  // accepted.
  ASSERT_EQ(messages->shown.size(), 2u);
  EXPECT_EQ(messages->shown[1].title, "Mark Profile Group");
  EXPECT_EQ(messages->shown[1].message,
            "Do you want to mark the Profile group as  and side as P for all selected ICWs?");
  EXPECT_EQ(messages->shown[1].explanation, "MRCA status will be skipped.");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {b}), "");
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {b}), "P");
  EXPECT_EQ(list->Cell(RowOf(b), CellSide), "P");
  EXPECT_EQ(Text("Select FamilyGroup from ProfileToRelative where RelativeId = ?", {m}), "Old-Group");
  EXPECT_EQ(Text("Select Side from ProfileToRelative where RelativeId = ?", {m}), "M");
}

TEST_F(ICWPanelTest, DeleteMergeAndMutual) {
  const qint64 a = Member("A", 40, 40), b = Member("B", 30, 30), c = Member("C", 20, 20), d = Member("D", 10, 10);
  // With these pairs A, B and C all share with one another, while D shares with none of them.
  Pair(a, b, 15);
  Pair(a, c, 15);
  Pair(b, c, 15);
  Open();
  Select({b, d});
  messages->yesNoAnswers = {false};
  Choose("Delete Selected ICWs");
  EXPECT_EQ(list->RowCount(), 4);
  EXPECT_EQ(messages->shown.back().title, "Confirm Delete ICWs");
  EXPECT_EQ(messages->shown.back().message, "Delete the selected ICWs?");
  messages->yesNoAnswers = {true};
  Select({d});
  Choose("Delete Selected ICWs");
  EXPECT_EQ(Column(CellName), (QStringList{"A", "B", "C"}));
  // Deleting from the list removes the pair with shown and keeps the one with the profile's
  // relative. own was added first, so its smaller id is in RelativeId1.
  EXPECT_EQ(Int("Select count(*) from ICWs where RelativeId1 = ? and RelativeId2 = ?", {own, d}), 1);

  // A, then B: A, B and their partners in common stay, both marked.
  Pair(a, Member("Only A", 5, 5), 15);
  Open();
  list->SetListIndex(RowOf(a));
  Choose("Display Relatives Mutually ICW");
  EXPECT_EQ(Column(CellName), (QStringList{"A", "B", "C", "Only A"}));
  list->SetListIndex(RowOf(b));
  Choose("Display Relatives Mutually ICW");
  EXPECT_EQ(Column(CellName), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(list->Cell(RowOf(a), CellMutual), "True");
  EXPECT_EQ(list->Cell(RowOf(b), CellMutual), "True");
  // C stays as a partner of both but was not itself chosen, so it carries no mark.
  EXPECT_EQ(list->Cell(RowOf(c), CellMutual), "");

  // The merge gets the shown relative first, then the selected rows.
  Select({b, c});
  Choose("Merge Selected Relatives");
  // The command leaves the ICW tab, index 5, for the tab at index 4.
  EXPECT_EQ(page->RelativeTabs->currentIndex(), 4);
  QList<qint64> handed;
  for (int i = 0; i < page->RelativeList->RowCount(); ++i) handed << page->RelativeList->RowTag(i).toLongLong();
  EXPECT_EQ(handed, (QList<qint64>{shown, b, c}));
}

TEST_F(ICWPanelTest, OpeningCapitalizingAndComparing) {
  const qint64 x = Member("mARY o'BRIEN", 40, 40);
  const qint64 other = Member("Other", 30, 30);
  // Gives Other a place in the list once X is the relative shown.
  Pair(x, other, 12);
  Open();
  App().Privatize = App().UseInitialsLastName = true;
  list->SetListIndex(RowOf(x));
  Choose("Capitalize Relative Name");
  const QString titled = Utilities::ToTitleCase("mARY o'BRIEN");
  EXPECT_EQ(Text("Select RelativeName from Relatives where Id = ?", {x}), titled);
  // The full name is stored while the cell gets the shortened form, so a display setting must not
  // leak into the database.
  EXPECT_EQ(list->Cell(RowOf(x), CellName), Utilities::ToInitialsLastName(titled));
  App().Privatize = App().UseInitialsLastName = false;

  // A double click opens the row's relative although page 3 is on view.
  list->SetListIndex(RowOf(x));
  panel->ICWListbox_DoubleClick();
  EXPECT_EQ(page->RelativeId, x);
  EXPECT_EQ(panel->Id, x);
  // Opening a relative stores its totals with the profile, so the relative
  // shown before now shares with both.
  EXPECT_EQ(Column(CellName), (QStringList{"Shown Relative", "Other"}));

  // Every row goes, selected or not: the couple both hold is listed.
  for (qint64 r : {shown, other})
    Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 1).Set("GroupName", "Smith-Jones"));
  // The couple was given to both listed relatives, so its one row must count 2.
  Choose("Compare Ahnentafel Groups");
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  ui::ListBox* groups = frame->GroupAnalysis()->GroupList;
  ASSERT_EQ(groups->RowCount(), 1);
  EXPECT_EQ(groups->RowCells(0), (QStringList{"Smith-Jones", "2"}));
  // With no rows left there is nothing to compare, and the command answers with a message.
  list->DeleteAllRows();
  Choose("Compare Ahnentafel Surnames");
  EXPECT_EQ(messages->Texts().last(), "None found");
}

}  // namespace
