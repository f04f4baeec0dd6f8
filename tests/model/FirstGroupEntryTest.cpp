// A tree that holds one group on two entries: every reader of "the entry
// holding the group" takes the one lowest in Seq, whichever entry was
// written first and whichever index the plan walks.

#include <QTextDocument>

#include "GroupTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRows.h"
#include "model/ChromosomeAnalysisData.h"
#include "model/ConfirmationData.h"
#include "model/MRCAClusterData.h"
#include "model/NotesMethods.h"
#include "model/RelativePageData.h"

using namespace GroupMethods;

namespace {

const QString kGroup = QStringLiteral("Burke-Lynch");

class FirstGroupEntryTest : public GroupDbTest {
 protected:
  // Seq 9 and Seq 12 both hold the group; each line of descent and each
  // couple has names of its own, so a result shows which entry it started at.
  static void Tree(qint64 relativeId, bool twelveFirst) {
    const auto holder = [&](qint64 seq, const char* name, const char* surname) {
      AddEntry(relativeId, seq, name, surname, kGroup);
    };
    if (twelveFirst) holder(12, "Twelve Burke", "Twelve");
    holder(9, "Nine Burke", "Nine");
    if (!twelveFirst) holder(12, "Twelve Burke", "Twelve");
    AddEntry(relativeId, 1, "Person", "Root", "");
    AddEntry(relativeId, 2, "Two Name", "Two", "Two-Line");
    AddEntry(relativeId, 3, "Three Name", "Three", "Three-Line");
    AddEntry(relativeId, 4, "Four Name", "Four", "Four-Line");
    AddEntry(relativeId, 6, "Six Name", "Six", "Six-Line");
    AddEntry(relativeId, 18, "Husband Nine", "Eighteen", "");
    AddEntry(relativeId, 19, "Wife Nine", "Nineteen", "");
    AddEntry(relativeId, 24, "Husband Twelve", "Twentyfour", "");
    AddEntry(relativeId, 25, "Wife Twelve", "Twentyfive", "");
  }
};

TEST_F(FirstGroupEntryTest, EveryReaderStartsAtTheEntryLowestInSeq) {
  // A linked relative at status 5 of the group, whose tree holds it twice,
  // and a second one holding the lines' groups (the MRCA view lists a
  // line's group only when two relatives hold it).
  const qint64 cousin = AddRelativeRow("Cousin");
  const qint64 other = AddRelativeRow("Other");
  Db()->Execute("Update Relatives set Status = 5 where Id = ?", {cousin});
  for (qint64 r : {cousin, other})
    Db()->AddRow("ProfileToRelative",
                 DatabaseRow().Set("ProfileId", profile).Set("RelativeId", r).Set("FamilyGroup", kGroup));
  for (const auto& [seq, group] : {std::pair{2, "Two-Line"}, {3, "Three-Line"}, {4, "Four-Line"}, {6, "Six-Line"}})
    AddEntry(other, seq, "", "", group);
  const auto& current = App().Main().CurrentProfile();

  const struct {
    const char* plan;
    bool dropRelativeIndex;  // the group index then leads every look-up
  } plans[] = {{"the file's indexes", false}, {"without RAIndex", true}};
  for (const auto& plan : plans) {
    if (plan.dropRelativeIndex) ASSERT_TRUE(Db()->Execute("DROP INDEX RAIndex"));
    for (const bool twelveFirst : {true, false}) {
      SCOPED_TRACE(std::string(plan.plan) + (twelveFirst ? ", Seq 12 written first" : ", Seq 9 written first"));
      ASSERT_TRUE(Db()->Execute("DELETE FROM Ahnentafels WHERE RelativeId IN (?, ?)", {own, cousin}));
      Tree(own, twelveFirst);
      Tree(cousin, twelveFirst);

      EXPECT_EQ(GetAssociatedGroups(cousin, kGroup, false), QStringList({kGroup, "Four-Line", "Two-Line", ""}));
      EXPECT_EQ(GetAssociatedGrpData(current, kGroup, "Surname"),
                QStringList({"eighteen", "four", "nine", "nineteen", "root", "two"}));
      EXPECT_EQ(GetAssociatedGrpData(current, kGroup, "Name"),
                QStringList({"Husband Nine", "Nine Burke", "Wife Nine"}));
      EXPECT_EQ(GetValidGroups(current, kGroup), QStringList({kGroup, "Four-Line", "Two-Line"}));
      EXPECT_EQ(toGroupSeq(profile, kGroup), 9);
      EXPECT_EQ(toGroupSide(kGroup, profile), "P");
      EXPECT_EQ(AhnentafelMethods::GetAncestorName(cousin, kGroup), "Nine Burke");
      EXPECT_EQ(ChromosomeAnalysisData::GroupLookup(own).AncestorName(kGroup), "Nine Burke");
      EXPECT_EQ(ChromosomeAnalysisData::ConfirmationSeq(own, kGroup), 9);
      EXPECT_EQ(AhnentafelRows::ConfirmationSeq(current, kGroup), 9);
      EXPECT_EQ(MRCAClusterData::AssociatedGroups(current, kGroup), QStringList({kGroup, "Four-Line", "Two-Line"}));
      EXPECT_EQ(RelativePageData::AddCopyMRCANote(cousin, kGroup, false), "Husband Nine m. Wife Nine thru Nine Burke");
      const QString path = NotesText::MRCAPath(cousin, kGroup, cousin, "couple", "Cousin");
      EXPECT_TRUE(path.contains("Nine Burke") && !path.contains("Twelve")) << path.toStdString();

      QTextDocument ancestors;
      ConfirmationData::AddProfileAncestors(current, ancestors, kGroup);
      EXPECT_TRUE(ancestors.toPlainText().contains("Husband Nine m. Wife Nine"))
          << ancestors.toPlainText().toStdString();
      QTextDocument selected;
      ConfirmationData::AddSelectedRelatives(current, selected, false, kGroup, {{{"Cousin", kGroup}, cousin}});
      const QString text = selected.toPlainText();
      EXPECT_TRUE(text.contains("Nine Burke") && text.contains("Four Name") && !text.contains("Twelve Burke"))
          << text.toStdString();
    }
  }
}

}  // namespace
