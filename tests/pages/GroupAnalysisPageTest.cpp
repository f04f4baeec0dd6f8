// The group analysis page in the real main window, offscreen, started as
// the program starts: the form, the group list a hand-off fills, the
// relatives of a group with their colours and order, the menus and their
// actions, the double clicks, the profile change and the database switch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <functional>
#include <set>

#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMapCheck.h"
#include "model/SourceMethods.h"
#include "pages/groupanalysis/AnalysisLists.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

namespace {

qint64 Add(const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); }

class GroupAnalysisPageTest : public ShellTest {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    Fill();
    window = StartProgram<MainWindow>(*project);
    Install();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    window->show();
    page = frame->GroupAnalysis();
  }
  void TearDown() override {
    ui::SetSaveFileChooser({});
    ShellTest::TearDown();
    project.reset();
  }

  qint64 Relative(const QString& name, qint64 source = 1, qint64 status = 0) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", source).Set("Status", status));
  }
  void Link(qint64 r, const QString& note = QString(), qint64 toProfile = -1) {
    Add("ProfileToRelative", DatabaseRow()
                                 .Set("ProfileId", toProfile < 0 ? profile : toProfile)
                                 .Set("RelativeId", r)
                                 .Set("Side", "P")
                                 .Set("MRCANote", note));
  }
  void Entry(qint64 r, qint64 seq, const QString& name, const QString& group = QString()) {
    Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", seq).Set("Name", name).Set("GroupName", group));
  }
  void Couple(qint64 r, qint64 seq, const QString& group, const QString& tag) {
    Entry(r, seq, QString("%1 child %2").arg(tag).arg(seq), group);
    Entry(r, 2 * seq, QString("%1 father %2").arg(tag).arg(seq));
    Entry(r, 2 * seq + 1, QString("%1 mother %2").arg(tag).arg(seq));
  }
  void Segment(qint64 r) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, r))
                                        .Set("RelativeId2", std::max(own, r))
                                        .Set("Chr", 3)
                                        .Set("StartPoint", 10.0)
                                        .Set("EndPoint", 20.0)
                                        .Set("cMs", 9.0)
                                        .Set("MatchSource", 1));
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", m)
                                .Set("RelativeId", r)
                                .Set("Side", "P")
                                .Set("GroupName", "")
                                .Set("isConfirmed", false)
                                .Set("isHidden", false));
  }
  // The profile's tree holds Smith-Jones. Ann (source 2), Bob and Cara share
  // it; Ann and Bob share Brown-Green; Ann alone holds Able-Baker.
  void Fill() {
    own = Relative("Profile Person");
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    Couple(own, 1, "Smith-Jones", "Own");
    ann = Relative("Ann", 2, 5);
    bob = Relative("Bob", 1, 5);
    cara = Relative("Cara", 1, 99);
    Link(ann, "second\r\nline");
    Link(bob, "first");
    Link(cara);
    Couple(ann, 1, "Smith-Jones", "Ann");
    Couple(bob, 2, "Smith-Jones", "Bob");
    Couple(cara, 3, "smith-jones", "Cara");
    Couple(ann, 3, "Brown-Green", "Ann");
    Couple(bob, 3, "Brown-Green", "Bob");
    Couple(ann, 5, "Able-Baker", "Ann");
    for (qint64 r : {ann, bob}) Segment(r);
    second = Add("Profiles",
                 DatabaseRow().Set("Name", "Second").Set("RelativeId", Relative("Second")).Set("ProfileOrder", 2));
  }
  static QStringList Column(ui::ListBox* list, int column) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, column);
    return out;
  }
  static void Select(ui::ListBox* list, const QString& text) {
    for (int r = 0; r < list->RowCount(); ++r)
      if (list->Cell(r, 0) == text) list->SetListIndex(r);
  }
  // A point on row, in list coordinates (-1: below the last row).
  static QPoint At(ui::ListBox* list, int row) {
    const QRect r = row >= 0 ? list->visualRect(list->model()->index(row, 0))
                             : list->visualRect(list->model()->index(list->LastIndex(), 0)).translated(0, 80);
    return list->viewport()->mapTo(list, r.center());
  }
  // The menu a right click on row shows.
  static QStringList MenuOf(ui::ListBox* list, int row) {
    auto menu = list->BuildContextualMenu(At(list, row));
    QStringList items;
    for (QAction* a : menu->actions()) items << (a->isSeparator() ? "-" : a->text());
    return items;
  }
  void LoadAll(int mode = -1) { page->LoadRelatives({ann, bob, cara, own, ann}, mode); }
  // 300 relatives in Big-Group, 150 in Other-Group, their names differing
  // in letter case, their statuses and notes mixed; both groups listed.
  void LoadLargeGroups() {
    std::vector<qint64> many;
    const QStringList names = {"Dana", "dana", "DANA", "Eli", "abe", "Abe"};
    for (int i = 0; i < 450; ++i) {
      const qint64 r = Relative(names[i % names.size()], 1, QList<qint64>{0, 5, 99}[i % 7 % 3]);
      Link(r, QString("note %1").arg(i % 5));
      Couple(r, 1, i % 3 ? "Big-Group" : "Other-Group", QString("Many%1").arg(i % 4));
      many.push_back(r);
    }
    page->LoadRelatives(many, -1);
    for (int i = 0; i < 2000 && page->Loading(); ++i) QApplication::processEvents();
    ASSERT_FALSE(page->Loading());
    ASSERT_EQ(Column(page->GroupList, 0), (QStringList{"Big-Group", "Other-Group"}));
  }
  void FinishRows() {
    for (int i = 0; i < 2000 && page->ListingRelatives(); ++i) QApplication::processEvents();
    ASSERT_FALSE(page->ListingRelatives());
  }

  std::unique_ptr<TestProject> project;
  MessageRecorder messages;
  GroupAnalysisContainer* page = nullptr;
  qint64 own = -1, profile = -1, second = -1, ann = -1, bob = -1, cara = -1;
};

TEST_F(GroupAnalysisPageTest, FormAndGroupList) {
  EXPECT_EQ(page->palette().color(QPalette::Window), QColor(0x99, 0xCC, 0xCC));
  EXPECT_EQ(page->RelativeListBox->geometry().size(), QSize(1029, 650));
  EXPECT_EQ(page->GroupList->geometry().size(), QSize(210, 650));
  EXPECT_EQ(page->RelativeListBox->ColumnWidths(), "16%,4%,15%,15%,4%,8%,*,0");
  EXPECT_TRUE(page->RelativeListBox->ColumnHidden(7));
  EXPECT_EQ(page->GroupList->Heading(0), "Ahnentafel Group Name");
  for (ui::ListBox* list : {page->RelativeListBox, page->GroupList}) {
    EXPECT_EQ(list->font().family(), ui::SystemFont().family());
    EXPECT_EQ(list->DefaultRowHeight(), 22);
  }
  EXPECT_TRUE(page->RelativeListBox->MultipleSelection());
  EXPECT_FALSE(page->GroupList->MultipleSelection());

  frame->SelectPage(Page::SegmentList);
  LoadAll();
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  EXPECT_EQ(frame->PageName()->text(), "Group Analysis");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ui::ListBox* list = page->GroupList;
  EXPECT_EQ(Column(list, 0), (QStringList{"Smith-Jones", "Brown-Green"}));
  EXPECT_EQ(Column(list, 1), (QStringList{"3", "2"}));
  EXPECT_TRUE(list->CellTag(0, 0).toBool());
  EXPECT_FALSE(list->CellTag(1, 0).toBool());
  EXPECT_EQ(page->UniqueRelatives("SMITH-JONES"), 3);
  // A click on the name heading orders by name.
  list->header()->sectionClicked(0);
  EXPECT_EQ(Column(list, 0), (QStringList{"Brown-Green", "Smith-Jones"}));
  EXPECT_TRUE(messages->shown.empty());

  // Profile mode: the profile's couple only, counted, not bold.
  LoadAll(0);
  EXPECT_TRUE(page->ProfileOnly);
  EXPECT_EQ(page->ProfileGroups, QStringList{"Smith-Jones"});
  EXPECT_EQ(list->RowCount(), 1);
  EXPECT_FALSE(list->CellTag(0, 0).toBool());

  // Nothing to compare: page 13 with two empty lists, no message.
  frame->SelectPage(Page::Relative);
  page->LoadRelatives({}, -1);
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  EXPECT_EQ(list->RowCount() + page->RelativeListBox->RowCount(), 0);
  EXPECT_TRUE(messages->shown.empty());
}

// A count wider than the default share of the "#" column widens it, so it
// shows whole instead of as "..."; a list of short counts keeps the widths.
TEST_F(GroupAnalysisPageTest, CountColumnFitsItsWidestCount) {
  frame->SelectPage(Page::SegmentList);
  LoadAll();
  ui::ListBox* list = page->GroupList;
  EXPECT_EQ(list->ColumnWidths(), "90%, *");
  const QFontMetrics metrics(list->font());
  for (const char* count : {"1234567", "98765432101"}) {
    std::vector<ui::ListBox::NewRow> rows;
    rows.push_back({QStringList{"Wide-Group", count}, {}, {}, {}});
    list->AppendRows(std::move(rows));
    AnalysisLists::FitCountColumn(*list, "90%, *");
    EXPECT_NE(list->ColumnWidths(), "90%, *") << count;
    EXPECT_GT(list->header()->sectionSize(1), metrics.horizontalAdvance(count)) << count;
    EXPECT_GT(list->header()->sectionSize(0), list->header()->sectionSize(1)) << count;
  }
  LoadAll();  // short counts again
  EXPECT_EQ(list->ColumnWidths(), "90%, *");
}

TEST_F(GroupAnalysisPageTest, AGroupListsItsRelatives) {
  LoadAll();
  Select(page->GroupList, "Smith-Jones");
  ui::ListBox* rel = page->RelativeListBox;
  // By name, descending, as the list opens.
  EXPECT_EQ(Column(rel, 0), (QStringList{"Cara", "Bob", "Ann"}));
  EXPECT_EQ(rel->RowCells(2), (QStringList{"Ann", "P", "Ann father 1", "Ann mother 1", "2",
                                           RelativeMethods::ToStatusName(5), "second//line", "2"}));
  EXPECT_EQ(rel->Cell(0, 5), "New");
  EXPECT_EQ(rel->Cell(1, 4), "3");
  EXPECT_EQ(rel->RowTag(2).toLongLong(), ann);
  EXPECT_EQ(rel->ColumnAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);

  // Column 0 in the source's colour, the others black.
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int column : {0, 1}) {
    ui::CellGraphics g(painter, QRect(0, 0, 10, 10), rel->font());
    page->RelativeListBox_CellTextPaint(g, 2, column, 0, 0);
    EXPECT_EQ(g.ForeColor, column == 0 ? SourceMethods::ColorMe(2) : App().ColorBlack);
  }

  // Status, then the note, break the ties.
  rel->SetSortedColumn(5);
  rel->SetSortDirection(Qt::AscendingOrder);
  rel->Sort();
  const QString found = RelativeMethods::ToStatusName(5);
  EXPECT_EQ(Column(rel, 5).mid(0, 2), (QStringList{found, found})) << Column(rel, 5).join(",").toStdString();
  EXPECT_EQ(Column(rel, 0).mid(0, 2), (QStringList{"Bob", "Ann"}));
}

TEST_F(GroupAnalysisPageTest, RelativeMenuMergeOpenAndExport) {
  LoadAll();
  Select(page->GroupList, "Smith-Jones");
  ui::ListBox* rel = page->RelativeListBox;
  rel->clearSelection();
  QMenu menu;
  EXPECT_FALSE(page->RelativeListBox_ConstructContextualMenu(menu, At(rel, 0).x(), At(rel, 0).y()));
  EXPECT_FALSE(page->RelativeListBox_ContextualMenuAction("Open the Relative's page"));
  page->RelativeListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  rel->SetListIndex(0);
  EXPECT_EQ(MenuOf(rel, -1), QStringList{});
  EXPECT_EQ(MenuOf(rel, 0), (QStringList{"Merge Selected Relatives", "-", "Open the Relative's page",
                                         "Export Displayed Data to .csv file"}));

  // One row selected: no merge.
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Merge Selected Relatives"));
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  rel->SetSelected(2, true);
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Merge Selected Relatives"));
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeTabs->currentIndex(), 4);
  ui::ListBox* merge = frame->RelativePage()->RelativeList;
  ASSERT_EQ(merge->RowCount(), 2);
  EXPECT_EQ(merge->RowTag(0).toLongLong(), cara);
  EXPECT_EQ(merge->RowTag(1).toLongLong(), ann);

  // The double click opens the relative, also as the merge's kept record.
  frame->SelectPage(Page::GroupAnalysis);
  rel->SetListIndex(1);
  page->RelativeListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeId, bob);
  EXPECT_EQ(frame->RelativePage()->MergeRelatives->MergeTo, bob);

  // The export proposes the group; a cancel writes nothing.
  frame->SelectPage(Page::GroupAnalysis);
  QString proposed;
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "Smith-Jones.csv");
  EXPECT_TRUE(messages->shown.empty());
  const QString path = project->Documents().File("Smith-Jones.csv");
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return path; });
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(
      lines[0].startsWith(R"("Key","Relative","Side","Paternal Match","Maternal Match","Gen","Status","MRCA Note",)"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QString("\"%1\",\"Cara\",").arg(cara)));
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return project->Documents().File("no/such/x.csv"); });
  messages->shown.clear();
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(messages->Texts(), QStringList{"RelativeListBox export file error"});

  // A group whose name holds a separator proposes a name without it; with
  // no group selected the list's own name.
  Db()->Execute("Update Ahnentafels set GroupName = 'Smith/Jones-Brown' where lower(GroupName) = 'smith-jones'");
  LoadAll();
  Select(page->GroupList, "Smith/Jones-Brown");
  page->RelativeListBox->SetListIndex(0);
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "SmithJones-Brown.csv");
  page->GroupList->clearSelection();
  EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "RelativeListBox.csv");
}

TEST_F(GroupAnalysisPageTest, GroupMenuAndDoubleClickOpenTheComparison) {
  LoadAll();
  ui::ListBox* list = page->GroupList;
  list->clearSelection();
  QMenu menu;
  EXPECT_FALSE(page->GroupList_ConstructContextualMenu(menu, At(list, 0).x(), At(list, 0).y()));
  page->GroupList_DoubleClick();
  EXPECT_FALSE(page->GroupList_ContextualMenuAction("Compare Group Relatives"));
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);

  Select(list, "Smith-Jones");
  EXPECT_EQ(MenuOf(list, -1), QStringList{});
  EXPECT_EQ(MenuOf(list, 0), QStringList{"Compare Group Relatives"});
  EXPECT_TRUE(page->GroupList_ContextualMenuAction("Compare Group Relatives"));
  GroupCompareContainer* compare = frame->GroupCompare();
  EXPECT_EQ(frame->CurrentPage(), Page::GroupCompare);
  EXPECT_EQ(compare->GroupName->text(), "Smith-Jones");
  EXPECT_EQ(Column(compare->RelativeListBox, 0), (QStringList{"Ann", "Bob"}));  // those with segments

  frame->SelectPage(Page::GroupAnalysis);
  Select(list, "Brown-Green");
  page->GroupList_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::GroupCompare);
  EXPECT_EQ(compare->GroupName->text(), "Brown-Green");
}

// Many relatives are read a part at a time: the window turns between the
// parts, the status line says how far the read is, and the group list comes
// whole at the end. A second load ends the first; so does leaving the page.
TEST_F(GroupAnalysisPageTest, ManyRelativesAreReadInPartsAndANewLoadEndsTheLast) {
  std::vector<qint64> many;
  for (int i = 0; i < 300; ++i) {
    const qint64 r = Relative(QString("Many %1").arg(i));
    Link(r);
    Couple(r, 1 + i % 2, i % 3 ? "Big-Group" : "Other-Group", QString("Many%1").arg(i % 4));
    many.push_back(r);
  }
  auto runEvents = [&] {
    for (int i = 0; i < 2000 && page->Loading(); ++i) QApplication::processEvents();
  };
  page->LoadRelatives(many, -1);
  EXPECT_TRUE(page->Loading());
  EXPECT_EQ(page->GroupList->RowCount(), 0);
  EXPECT_TRUE(window->StatusText().startsWith("Reading ancestor lists...")) << window->StatusText().toStdString();
  runEvents();
  ASSERT_FALSE(page->Loading());
  EXPECT_EQ(Column(page->GroupList, 0), (QStringList{"Big-Group", "Other-Group"}));
  EXPECT_EQ(Column(page->GroupList, 1), (QStringList{"200", "100"}));
  EXPECT_EQ(window->StatusText(), ui::DefaultStatusText());
  // The same entries as one read gives.
  const GroupAnalysisData::Entries whole = GroupAnalysisData::CollectEntries(many, false, {});
  ASSERT_EQ(page->Entries.size(), whole.size());
  for (int i = 0; i < whole.size(); ++i)
    ASSERT_EQ(page->Entries.Data(page->Entries.list[i]), whole.Data(whole.list[i]));

  // A second load while the first reads: only the second's groups.
  page->LoadRelatives(many, -1);
  ASSERT_TRUE(page->Loading());
  LoadAll();
  EXPECT_FALSE(page->Loading());
  runEvents();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(Column(page->GroupList, 0), (QStringList{"Smith-Jones", "Brown-Green"}));

  // Leaving the page ends the read; the lists stay empty.
  page->LoadRelatives(many, -1);
  ASSERT_TRUE(page->Loading());
  frame->SelectPage(Page::Profiles);
  EXPECT_FALSE(page->Loading());
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(page->GroupList->RowCount(), 0);
  EXPECT_EQ(page->Entries.size(), 0);
  EXPECT_EQ(window->StatusText(), ui::DefaultStatusText());
  EXPECT_TRUE(messages->shown.empty());
}

// A large group's relatives are listed a part at a time and sorted once
// whole, in the order one read and a case-blind name sort give (names that
// differ in letter case only keep their entry order). A click on another
// group ends the listing under way; leaving the page empties it.
TEST_F(GroupAnalysisPageTest, AGroupsRelativesAreListedInPartsAndANewClickEndsTheLast) {
  ASSERT_NO_FATAL_FAILURE(LoadLargeGroups());
  ui::ListBox* rel = page->RelativeListBox;
  std::vector<GroupAnalysisData::RelativeRow> wanted =
      GroupAnalysisData::RelativeRows(App().Main().CurrentProfile(), page->Entries, "Big-Group");
  ASSERT_EQ(wanted.size(), 300u);
  std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) {
    return QString::compare(a.cells[0], b.cells[0], Qt::CaseInsensitive) > 0;
  });

  Select(page->GroupList, "Big-Group");
  EXPECT_TRUE(page->ListingRelatives());
  EXPECT_GT(rel->RowCount(), 0);
  EXPECT_LT(rel->RowCount(), 300);
  FinishRows();
  ASSERT_EQ(rel->RowCount(), 300);
  for (int r = 0; r < 300; ++r) {
    ASSERT_EQ(rel->RowTag(r).toLongLong(), wanted[size_t(r)].relativeId) << r;
    ASSERT_EQ(rel->RowCells(r), wanted[size_t(r)].cells) << r;
  }

  // Another group clicked while the first is listed: only its rows.
  page->GroupList->SetListIndex(-1);
  Select(page->GroupList, "Big-Group");
  ASSERT_TRUE(page->ListingRelatives());
  Select(page->GroupList, "Other-Group");
  FinishRows();
  EXPECT_EQ(rel->RowCount(), 150);
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(rel->RowCount(), 150);

  // Leaving the page ends the listing and leaves no part of it.
  page->GroupList->SetListIndex(-1);
  Select(page->GroupList, "Big-Group");
  ASSERT_TRUE(page->ListingRelatives());
  frame->SelectPage(Page::Profiles);
  EXPECT_FALSE(page->ListingRelatives());
  EXPECT_EQ(rel->RowCount(), 0);
  EXPECT_FALSE(page->GroupList->IsRow(page->GroupList->ListIndex()));
  EXPECT_TRUE(messages->shown.empty());
}

// Once a long listing's rows are all in, its sort comes some turns later. A
// sort by a heading, a click on another group or another page in those
// turns meets a sound list: sorted by the heading, the other group's rows
// alone, or nothing left of the listing.
TEST_F(GroupAnalysisPageTest, ActionsBeforeALongListingsSortMeetASoundList) {
  ASSERT_NO_FATAL_FAILURE(LoadLargeGroups());
  ui::ListBox* rel = page->RelativeListBox;
  std::set<qint64> big;
  for (const auto& r : GroupAnalysisData::RelativeRows(App().Main().CurrentProfile(), page->Entries, "Big-Group"))
    big.insert(r.relativeId);
  ASSERT_EQ(big.size(), 300u);
  const auto ids = [rel] {
    std::set<qint64> out;
    for (int r = 0; r < rel->RowCount(); ++r) out.insert(rel->RowTag(r).toLongLong());
    return out;
  };
  // Each row at or after the one before it by status, then by note.
  const auto byStatus = [rel] {
    for (int r = 1; r < rel->RowCount(); ++r) {
      int c = QString::compare(rel->Cell(r - 1, 5), rel->Cell(r, 5), Qt::CaseInsensitive);
      if (c == 0) c = QString::compare(rel->Cell(r - 1, 6), rel->Cell(r, 6), Qt::CaseInsensitive);
      if (c > 0) return r;
    }
    return 0;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Case> cases = {
      {"a sort by a heading", [rel] { Q_EMIT rel->header()->sectionClicked(5); }},
      {"another group", [this] { Select(page->GroupList, "Other-Group"); }},
      {"another page", [this] { frame->SelectPage(Page::Profiles); }},
      {"an export",
       [this, rel] {
         rel->SetListIndex(0);
         ui::SetSaveFileChooser(
             [this](const FileType&, const QString&) { return project->Documents().File("big.csv"); });
         EXPECT_TRUE(page->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
       }},
  };
  for (const Case& c : cases) {
    frame->SelectPage(Page::GroupAnalysis);
    rel->SetSortedColumn(0);
    page->GroupList->SetListIndex(-1);
    Select(page->GroupList, "Big-Group");
    for (int i = 0; i < 2000 && page->ListingRelatives() && rel->RowCount() < 300; ++i) QApplication::processEvents();
    ASSERT_EQ(rel->RowCount(), 300) << c.what;
    ASSERT_TRUE(page->ListingRelatives()) << c.what;
    c.act();
    FinishRows();
    const std::string what = c.what;
    if (what == "a sort by a heading") {
      EXPECT_EQ(rel->SortedColumn(), 5);
      EXPECT_EQ(ids(), big);
      EXPECT_EQ(byStatus(), 0) << "out of order at row " << byStatus();
    } else if (what == "another group") {
      EXPECT_EQ(rel->RowCount(), 150);
      for (qint64 id : ids()) EXPECT_FALSE(big.count(id)) << id;
    } else if (what == "an export") {
      // The whole group, in the order the list ends in.
      QFile file(project->Documents().File("big.csv"));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 301);
      ASSERT_EQ(rel->RowCount(), 300);
      for (int r = 0; r < rel->RowCount(); ++r)
        EXPECT_TRUE(lines[r + 1].startsWith(QString("\"%1\",").arg(rel->RowTag(r).toLongLong()))) << r;
    } else {
      EXPECT_EQ(rel->RowCount(), 0);
      EXPECT_FALSE(page->GroupList->IsRow(page->GroupList->ListIndex()));
    }
    // Nothing more comes later.
    const int rows = rel->RowCount();
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
    EXPECT_EQ(rel->RowCount(), rows) << c.what;
  }
  EXPECT_EQ(messages->Texts(), QStringList{"Table data exported"});
}

TEST_F(GroupAnalysisPageTest, ProfileChangeAndDatabaseSwitchEmptyThePage) {
  LoadAll();
  Select(page->GroupList, "Smith-Jones");
  ASSERT_GT(page->RelativeListBox->RowCount(), 0);
  const int entries = page->Entries.size();
  window->myProfile->setCurrentIndex(1);
  ASSERT_EQ(App().Main().CurrentProfile()->Id, second);
  EXPECT_EQ(page->GroupList->RowCount(), 0);
  EXPECT_EQ(page->RelativeListBox->RowCount(), 0);
  EXPECT_EQ(page->Entries.size(), entries);  // kept until the next load

  LoadAll();
  ASSERT_GT(page->GroupList->RowCount(), 0);
  window->ClearPagesForSwitch();
  EXPECT_EQ(page->GroupList->RowCount(), 0);
  EXPECT_EQ(page->Entries.size(), 0);
}

TEST_F(GroupAnalysisPageTest, SegmentListHandsOverInProfileMode) {
  App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  MatchControl* segments = frame->MatchPage();
  frame->SelectPage(Page::SegmentList);
  segments->btnChr->setCurrentIndex(2);  // chromosome 3
  QApplication::processEvents();
  // The map's check commits beside the window; the lists read after it.
  ASSERT_TRUE(QTest::qWaitFor([] { return !MatchMethods::SegmentMapChecking(); }));
  ASSERT_EQ(segments->MatchListBox->RowCount(), 2);
  segments->MatchListBox->SetListIndex(0);
  segments->MenuAction("Compare Profile Groups", false);
  EXPECT_EQ(frame->CurrentPage(), Page::GroupAnalysis);
  EXPECT_TRUE(page->ProfileOnly);
  // Ann and Bob hold the profile's couple; Brown-Green is not the profile's.
  EXPECT_EQ(page->GroupList->RowCells(0), (QStringList{"Smith-Jones", "2"}));
  EXPECT_EQ(page->GroupList->RowCount(), 1);
  frame->SelectPage(Page::SegmentList);
  segments->FinishList();
  segments->MatchListBox->SetListIndex(0);
  segments->MenuAction("Compare Ahnentafel Groups", false);
  EXPECT_FALSE(page->ProfileOnly);
  EXPECT_EQ(Column(page->GroupList, 0), (QStringList{"Brown-Green", "Smith-Jones"}));
}

}  // namespace
