// Headings that must be read whole: the DNA comparison panel's sorted
// "Start" heading.

#include <QHeaderView>

#include "MRCAShellFixture.h"

namespace {

class SortedHeadingTest : public MRCAShellTest {
 protected:
  void SetUp() override {
    MRCAShellTest::SetUp();
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1));
    profile = Add("Profiles", DatabaseRow().Set("Name", "Anne").Set("ProfileInitials", "AB").Set("RelativeId", own));
    window->resize(1280, 760);
    ShowPanel(profile);
    QApplication::processEvents();
  }
  qint64 own = -1;
  qint64 profile = -1;
};

TEST_F(SortedHeadingTest, SortedStartHeadingKeepsItsTextBesideTheArrow) {
  ui::ListBox* list = panel->OverlappingSegmentList;
  QHeaderView* header = list->header();
  const int before = header->sectionSize(3);
  list->SetSortedColumn(3);
  list->Sort();
  QApplication::processEvents();
  EXPECT_EQ(list->Heading(3), "Start");
  EXPECT_GE(header->sectionSize(3), header->sectionSizeHint(3));
  EXPECT_GE(header->sectionSize(3), before);
  // The room comes from the note column: the list still ends at its edge.
  int total = 0;
  for (int c = 0; c < list->ColumnCount(); ++c)
    if (!header->isSectionHidden(c)) total += header->sectionSize(c);
  EXPECT_LE(total, list->viewport()->width());

  // Another sorted column gives the room back.
  list->SetSortedColumn(0);
  list->Sort();
  EXPECT_EQ(header->sectionSize(3), before);
}

}  // namespace
