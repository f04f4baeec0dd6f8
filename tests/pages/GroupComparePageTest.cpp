// The relative comparison and surname analysis pages in the real main
// window, offscreen, started as the program starts: the form, the lists a
// selection fills and their order, the bands painted without a query, the
// menus and their actions, the double clicks and the profile change.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

#include "StatementCounter.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/GroupCompareData.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

namespace {

// Inserts through the open project's database and returns the new row's id, which the helpers
// below use to link the tables. A project must exist before the first call.
qint64 Add(const QString& table, const DatabaseRow& row) { return Db()->AddRow(table, row); }

// Fixture shared by the tests below. Each test starts from the same small family database and a
// freshly started main window, and then drives the two pages through their public controls and
// handlers.
class ComparisonPagesTest : public ShellTest {
 protected:
  // The order matters: the project supplies the database that Fill writes to, and the rows are in
  // place before the program starts. The profile is switched only once the window exists, and the
  // page pointers are taken from the frame last.
  void SetUp() override {
    project = std::make_unique<TestProject>();
    Fill();
    window = StartProgram<MainWindow>(*project);
    Install();
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    compare = frame->GroupCompare();
    surnames = frame->SurnameAnalysis();
  }
  // The chooser is shared state outside the fixture, and one test installs lambdas that capture
  // its locals by reference. Resetting it keeps a later call from reaching variables that are
  // gone. The project is released only after the base teardown has run.
  void TearDown() override {
    ui::SetSaveFileChooser({});
    ShellTest::TearDown();
    project.reset();
  }

  qint64 Relative(const QString& name, qint64 source = 1) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", source).Set("Status", 0));
  }
  // Writes one ancestor of relative r. Seq is the ahnentafel number: the father of n is 2n and the
  // mother 2n + 1, so 6 and 7 are the parents of 3. The std text goes into both surname columns,
  // and the birth year follows from the number, so Seq 6 is born in 1806.
  qint64 Entry(qint64 r, qint64 seq, const QString& name, const QString& std = QString(),
               const QString& group = QString()) {
    return Add("Ahnentafels", DatabaseRow()
                                  .Set("RelativeId", r)
                                  .Set("Seq", seq)
                                  .Set("Name", name)
                                  .Set("Surname", std)
                                  .Set("StdSurname", std)
                                  .Set("GroupName", group)
                                  .Set("BirthYear", 1800 + seq));
  }
  // Stores a match between the profile's own relative and r, with the smaller id first, and links
  // it to the profile under the other relative's id. Both own and profile must be set already. A
  // start of 3.0 gives an end of 8.0.
  void Segment(qint64 r, int chr, double start) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, r))
                                        .Set("RelativeId2", std::max(own, r))
                                        .Set("Chr", chr)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", start + 5)
                                        .Set("cMs", 9.0));
    Add("ProfileToMatches", DatabaseRow().Set("ProfileId", profile).Set("MatchId", m).Set("RelativeId", r));
  }
  // The profile, whose own tree holds the group; three linked relatives
  // with the couple (Seq 6 and 7 above child 3), one without segments.
  void Fill() {
    own = Relative("Profile Person");
    profile =
        Add("Profiles", DatabaseRow().Set("Name", "Profile Person").Set("RelativeId", own).Set("ProfileOrder", 1));
    Entry(own, 1, "Profile Person");
    // The group stands on Seq 2 in the profile's own tree but on Seq 3 in the trees of the linked
    // relatives.
    Entry(own, 2, "Own Father", "Smith", "Smith-Jones");
    Entry(own, 4, "Own Grandfather", "Smith");
    // Inserted out of alphabetical order, so a list sorted by name (Ann, Bob, Cara) can be told
    // from one in id order (Cara, Ann, Bob).
    for (const char* name : {"Cara", "Ann", "Bob"}) {
      const qint64 r = Relative(name, 2);
      Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("Side", "?"));
      Entry(r, 1, name);
      Entry(r, 3, QString("%1 Mother").arg(name), "Smith", "Smith-Jones");
      Entry(r, 6, QString("%1 Grandfather").arg(name), "Smith");
      Entry(r, 7, QString("%1 Grandmother").arg(name), "Jones");
      ids.push_back(r);
    }
    // Seq 14 is the father of 7 and Seq 12 the father of 6, so Brown occurs in two trees, one
    // generation above the couple. Neither entry has a family group.
    Entry(ids[0], 14, "Cara Great", "Brown");
    Entry(ids[1], 12, "Ann Great", "Brown");
    // Inserted in mixed order, with chromosome 10 first and the two on chromosome 5 apart, so that
    // neither insertion order nor text order gives the expected listing.
    Segment(ids[0], 10, 3.0);
    Segment(ids[1], 5, 10.0);
    Segment(ids[1], 9, 1.0);
    Segment(ids[0], 5, 8.0);
    // A profile with no linked relatives, second in order. Switching to it must leave the pages
    // with nothing to list.
    Add("Profiles", DatabaseRow().Set("Name", "Second").Set("RelativeId", Relative("Second")).Set("ProfileOrder", 2));
  }
  // The group name is set before AddRelatives is called, as the listing is made for the group
  // named there.
  void OpenOnGroup(const QString& group) {
    frame->SelectPage(Page::GroupCompare);
    compare->GroupName->setText(group);
    compare->AddRelatives();
  }
  static QStringList Column(ui::ListBox* list, int column) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, column);
    return out;
  }
  // Replaces the selection with the rows whose first column equals one of the names. A name that
  // stands in several rows selects each of them, which the surname test relies on for Ann.
  static void SelectRows(ui::ListBox* list, const QStringList& names) {
    list->clearSelection();
    for (const QString& n : names)
      for (int r = 0; r < list->RowCount(); ++r)
        if (list->Cell(r, 0) == n) list->SetSelected(r, true);
  }
  // Builds the menu as for a click on the middle of the first row. The point is mapped from
  // viewport to list coordinates. Separators come back as "-", and no menu gives an empty list.
  QStringList MenuOf(ui::ListBox* list) {
    QStringList items;
    const QPoint onRow0 = list->viewport()->mapTo(list, list->visualRect(list->model()->index(0, 0)).center());
    if (auto menu = list->BuildContextualMenu(onRow0))
      for (QAction* a : menu->actions()) items << (a->isSeparator() ? "-" : a->text());
    return items;
  }

  std::unique_ptr<TestProject> project;
  MessageRecorder messages;
  // Both pages are borrowed from the frame and must not be deleted here.
  GroupCompareContainer* compare = nullptr;
  SurnameAnalysisContainer* surnames = nullptr;
  // Both stay -1 until Fill has run. Segment reads them, so they are assigned before the first
  // segment is added.
  qint64 own = -1, profile = -1;
  std::vector<qint64> ids;  // Cara, Ann, Bob
};

TEST_F(ComparisonPagesTest, OpenedOnAGroupListsLinesAndSegments) {
  EXPECT_EQ(compare->GroupName->geometry(), QRect(484, 5, 272, 20));
  EXPECT_TRUE(compare->GroupName->font().bold());
  EXPECT_TRUE(compare->btnSegment->isChecked());
  EXPECT_TRUE(compare->btnAll->font().italic());
  // Typed in lower case while the rows hold "Smith-Jones": the lookup ignores case, and the
  // caption stays as typed.
  OpenOnGroup("smith-jones");
  EXPECT_EQ(frame->CurrentPage(), Page::GroupCompare);
  // Bob has no segments.
  EXPECT_EQ(Column(compare->RelativeListBox, 0), (QStringList{"Ann", "Cara"}));
  SelectRows(compare->RelativeListBox, {"Cara", "Ann"});
  compare->RelativeListBox_Change();
  // Two lines for each relative: Seq 3, which carries the group, and its father, Seq 6. The
  // mother, Seq 7, gets no line of her own; her name stands in the spouse column of the father's
  // line.
  EXPECT_EQ(Column(compare->DescendantList, 0), (QStringList{"Ann", "Ann", "Cara", "Cara"}));
  EXPECT_EQ(Column(compare->DescendantList, 1), (QStringList{"3", "6", "3", "6"}));
  EXPECT_EQ(compare->DescendantList->Cell(1, 3), "Ann Grandmother");
  EXPECT_EQ(compare->DescendantList->Cell(0, 8), "2");
  // By chromosome, then start, whichever relative was selected first.
  EXPECT_EQ(Column(compare->SegmentListBox, 3), (QStringList{"5", "5", "9", "10"}));
  // The rows are Cara 5/8.0, Ann 5/10.0, Ann 9/1.0 and Cara 10/3.0. Compared as text, chromosome
  // 10 would come before 5 and start 10.0 before 8.0.
  EXPECT_EQ(Column(compare->SegmentListBox, 4), (QStringList{"8.0", "10.0", "1.0", "3.0"}));
  EXPECT_EQ(compare->SegmentListBox->RowTag(0).toLongLong(), ids[0]);

  // The other filter lists the same ids again, caption kept; no segments.
  compare->btnAll->setChecked(true);
  // Checking the button alone relists the relatives, without another call to AddRelatives. Bob now
  // appears, and the lines of the earlier selection are gone.
  EXPECT_EQ(compare->GroupName->text(), "smith-jones");
  EXPECT_EQ(Column(compare->RelativeListBox, 0), (QStringList{"Ann", "Bob", "Cara"}));
  EXPECT_EQ(compare->DescendantList->RowCount(), 0);
  SelectRows(compare->RelativeListBox, {"Bob"});
  compare->RelativeListBox_Change();
  EXPECT_EQ(compare->DescendantList->RowCount(), 2);
  EXPECT_EQ(compare->SegmentListBox->RowCount(), 0);
  // Deselecting keeps the lines.
  compare->RelativeListBox->clearSelection();
  compare->RelativeListBox_Change();
  EXPECT_EQ(compare->DescendantList->RowCount(), 2);
}

TEST_F(ComparisonPagesTest, BandsArePaintedWithoutQueries) {
  // Links the profile's own relative to the profile itself, so it is listed among the relatives.
  // It has no segments of its own in the list, hence the filter for all relatives below.
  Db()->Execute("Insert into ProfileToRelative (ProfileId, RelativeId, Side) values (?, ?, 'B')", {profile, own});
  compare->btnAll->setChecked(true);
  OpenOnGroup("Smith-Jones");
  compare->RelativeListBox->selectAll();
  compare->RelativeListBox_Change();
  ASSERT_EQ(Column(compare->DescendantList, 0).first(), "Ann");
  const Application& app = App();
  // Ann, Bob, Cara and the profile: grid, white, grid, rose.
  std::vector<QColor> painted;
  ui::ListBox* list = compare->DescendantList;
  list->resize(1240, 444);
  QImage image(list->viewport()->size(), QImage::Format_RGB32);
  {
    // The counter lives only in this block, so it sees the statements run by painting and not
    // those that filled the list.
    StatementCounter counter;
    list->viewport()->render(&image);
    EXPECT_EQ(counter.count, 0);
  }
  // Each relative has two lines, so a step of two samples the first line of each band: rows 0, 2,
  // 4 and 6. The colour changes per relative, not per row. By alternation the fourth band would be
  // white; the rose shows that the profile's own relative is coloured apart.
  for (int r = 0; r < list->RowCount(); r += 2) {
    const QRect cell = list->visualRect(list->model()->index(r, 5));  // Birth Place: no text
    painted.push_back(image.pixelColor(cell.center()));
  }
  EXPECT_EQ(painted, (std::vector<QColor>{app.ColorGrid, app.ColorWhite, app.ColorGrid, app.ColorRose}));
}

TEST_F(ComparisonPagesTest, MenuMergeAndSet) {
  OpenOnGroup("Smith-Jones");
  compare->RelativeListBox->clearSelection();
  EXPECT_TRUE(MenuOf(compare->RelativeListBox).isEmpty());
  SelectRows(compare->RelativeListBox, {"Ann", "Cara"});
  EXPECT_EQ(MenuOf(compare->RelativeListBox),
            (QStringList{"Merge Selected Relatives", "Set Relative Family Group, Side & Status"}));

  // Queues a yes for the question the action asks; the recorder then holds the question's title
  // and explanation for the checks below.
  messages->yesNoAnswers = {true};
  EXPECT_TRUE(compare->RelativeListBox_ContextualMenuAction("Set Relative Family Group, Side & Status"));
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].title, "Set Relative Data?");
  EXPECT_TRUE(messages->shown[0].explanation.endsWith("associated with Smith-Jones"));
  // The side was "?" in the link rows. It becomes "P", in line with the profile's own tree, where
  // the group stands on the father, Seq 2.
  EXPECT_EQ(Column(compare->RelativeListBox, 1), (QStringList{"P", "P"}));
  EXPECT_EQ(Column(compare->RelativeListBox, 2).first(), "Ann Grandfather m. Ann Grandmother thru Ann Mother");
  // Reads the stored rows back, as the list alone would not prove that the change was saved. Ann's
  // status goes from 0 to 5.
  RowSetPtr rs = Db()->Select(
      "Select FamilyGroup, Status from ProfileToRelative join Relatives on "
      "Relatives.Id = RelativeId where RelativeId = ? and ProfileId = ?",
      {ids[1], profile});
  EXPECT_EQ(rs->ColumnAt(0).StringValue(), "Smith-Jones");
  EXPECT_EQ(rs->ColumnAt(1).IntegerValue(), 5);

  // The merge gets the relatives top to bottom.
  SelectRows(compare->RelativeListBox, {"Cara", "Ann"});
  EXPECT_TRUE(compare->RelativeListBox_ContextualMenuAction("Merge Selected Relatives"));
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  ui::ListBox* merge = frame->RelativePage()->RelativeList;
  ASSERT_EQ(merge->RowCount(), 2);
  EXPECT_EQ(merge->RowTag(0).toLongLong(), ids[1]);
}

TEST_F(ComparisonPagesTest, DoubleClicksAndProfileChange) {
  OpenOnGroup("Smith-Jones");
  // With nothing selected, both double clicks must leave the page as it is.
  compare->RelativeListBox->clearSelection();
  compare->RelativeListBox_DoubleClick();
  compare->SegmentListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::GroupCompare);
  SelectRows(compare->RelativeListBox, {"Ann"});
  compare->RelativeListBox_Change();
  compare->SegmentListBox->SetListIndex(0);
  compare->SegmentListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::Relative);
  EXPECT_EQ(frame->RelativePage()->RelativeId, ids[1]);

  surnames->LoadSurnames(ids);
  ASSERT_GT(surnames->SurnameList->RowCount(), 0);
  surnames->RelativeListBox_DoubleClick();
  EXPECT_EQ(frame->CurrentPage(), Page::SurnameAnalysis);

  // Another profile: both pages are empty, and both filters list nothing.
  window->myProfile->setCurrentIndex(1);
  // The switch must really have happened, or the checks for empty lists below would say nothing
  // about a profile change.
  ASSERT_NE(App().Main().CurrentProfile()->Id, profile);
  for (ui::ListBox* list : {compare->RelativeListBox, compare->SegmentListBox, compare->DescendantList,
                            surnames->SurnameList, surnames->RelativeListBox})
    EXPECT_EQ(list->RowCount(), 0) << list->objectName().toStdString();
  EXPECT_TRUE(compare->GroupName->text().isEmpty());
  // The segment filter is the one checked at the start, so checking the other first makes each
  // call a real change. Neither may bring back the relatives of the former profile.
  compare->btnAll->setChecked(true);
  compare->btnSegment->setChecked(true);
  EXPECT_EQ(compare->RelativeListBox->RowCount(), 0);
}

TEST_F(ComparisonPagesTest, SurnamePageListsAndHandsOver) {
  // Bold follows the relative shown on the relative page.
  frame->RelativePage()->RelativeId = own;
  // Cara's id is passed twice and must count once. The second column counts relatives, not
  // entries: Smith occurs twice in each of three trees and still shows 3.
  surnames->LoadSurnames({ids[0], ids[1], ids[2], ids[0]});
  EXPECT_EQ(frame->CurrentPage(), Page::SurnameAnalysis);
  ui::ListBox* list = surnames->SurnameList;
  EXPECT_EQ(Column(list, 0), (QStringList{"Brown", "Jones", "Smith"}));
  EXPECT_EQ(Column(list, 1), (QStringList{"2", "3", "3"}));
  EXPECT_EQ(list->CellTag(2, 0).toBool(), true);
  EXPECT_EQ(list->CellTag(1, 0).toBool(), false);
  EXPECT_EQ(list->focusPolicy(), Qt::ClickFocus);  // Tab passes it by

  list->SetListIndex(0);  // Brown
  ui::ListBox* rows = surnames->RelativeListBox;
  EXPECT_EQ(Column(rows, 0), (QStringList{"Ann", "Cara"}));
  rows->SetListIndex(0);
  // Ann Great was entered without a family group, so nothing follows the label.
  EXPECT_EQ(frame->Status()->text(), "Family Group:  ");

  // Two entries of one relative: the higher number counts.
  list->SetListIndex(2);  // Smith
  SelectRows(rows, {"Ann"});
  ASSERT_EQ(rows->SelectedRowCount(), 2);  // Ann Mother (3) and Ann Grandfather (6)
  EXPECT_EQ(MenuOf(rows), (QStringList{"Open the Relative's page", "-", "Compare Group Relatives",
                                       "Compare Selected Ancestors", "-", "Export Displayed Data to .csv file"}));
  messages->shown.clear();
  EXPECT_TRUE(surnames->RelativeListBox_ContextualMenuAction("Compare Selected Ancestors"));
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("Be aware that if the same relative"));
  EXPECT_EQ(frame->CurrentPage(), Page::GroupCompare);
  EXPECT_EQ(compare->GroupName->text(), "Ancestor Comparison");
  // The two vectors run in parallel, one relative with one ancestor number. Ann's two selected
  // rows, 3 and 6, collapse into a single pair with 6.
  EXPECT_EQ(compare->rIds, std::vector<qint64>{ids[1]});
  EXPECT_EQ(compare->seqs, std::vector<qint64>{6});
  compare->btnAll->setChecked(true);
  compare->RelativeListBox->SetListIndex(0);
  // The lines run from the child, 3, through the chosen ancestor, 6, to that ancestor's father,
  // 12. In the group comparison Ann's lines stopped at 6, because there the starting ancestor was
  // 3.
  EXPECT_EQ(Column(compare->DescendantList, 1), (QStringList{"3", "6", "12"}));
  // The caption here is no family group, so the entry that sets one is absent.
  EXPECT_EQ(MenuOf(compare->RelativeListBox), QStringList{"Merge Selected Relatives"});

  // The export: the surname as the proposed name, the hidden columns left out.
  frame->SelectPage(Page::SurnameAnalysis);
  QString proposed;
  // An empty path means the user cancelled: the action still counts as handled, and no message
  // appears.
  ui::SetSaveFileChooser([&](const FileType&, const QString& name) {
    proposed = name;
    return QString();
  });
  messages->shown.clear();
  EXPECT_TRUE(surnames->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  EXPECT_EQ(proposed, "Smith.csv");
  EXPECT_TRUE(messages->shown.empty());
  const QString path = project->Documents().File("Smith.csv");
  ui::SetSaveFileChooser([&](const FileType&, const QString&) { return path; });
  EXPECT_TRUE(surnames->RelativeListBox_ContextualMenuAction("Export Displayed Data to .csv file"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  // One header line plus one line per row in the list, not just the two selected. Empty parts are
  // skipped in the split, so a final line break adds nothing.
  ASSERT_EQ(lines.size(), rows->RowCount() + 1);
  EXPECT_EQ(lines[0], R"("Key","Relative","Ancestor","Born","Birth Place","Died","Death Place","Group",)");
  for (const QString& line : lines.mid(1)) EXPECT_TRUE(line.endsWith(",")) << line.toStdString();
  // The first field is the relative's id in quotes, and Ann's rows come first.
  EXPECT_TRUE(lines[1].startsWith(QString("\"%1\",").arg(ids[1])));
}

TEST_F(ComparisonPagesTest, SortsCompareNumbersAsNumbers) {
  ui::ListBox* list = surnames->SurnameList;
  // As text, "10" and "11" would sort before "9", so this order shows that the column is compared
  // by value.
  list->AppendRows({{{"Alpha", "10"}, {}, {}, {}}, {{"Beta", "9"}, {}, {}, {}}, {{"Gamma", "11"}, {}, {}, {}}});
  list->SetSortedColumn(1);
  list->Sort();
  EXPECT_EQ(Column(list, 1), (QStringList{"9", "10", "11"}));
}

}  // namespace
