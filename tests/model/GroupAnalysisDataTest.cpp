// The group analysis page's rules against a real project: the entries of
// the relatives handed over, the group rows in both modes, the relatives
// of one group and the proposed export name.
#include <gtest/gtest.h>

#include <map>

#include "GroupTestSupport.h"
#include "PartReads.h"
#include "core/ProjectDatabase.h"
#include "model/GroupAnalysisData.h"

namespace D = GroupAnalysisData;

namespace {

// Couple writes a piece of a tree, and Shown and Groups flatten the results to strings, so a case
// can state its outcome as a plain list.
class GroupAnalysisTest : public GroupDbTest {
 protected:
  // The couple above entry seq of the relative, named by group on seq;
  // the names default to ones of their own, "-" enters none.
  static void Couple(qint64 relative, qint64 seq, const QString& group, QString father = QString(),
                     QString mother = QString()) {
    // The group sits on the child, while the couple it names are the child's parents at 2 * seq
    // and 2 * seq + 1. Couples at 1 and 2 therefore both write Seq 2, once as father and once as
    // child.
    AddEntry(relative, seq, QString("Child %1").arg(seq), QString(), group);
    // The defaults depend on seq alone, so two relatives with a couple at the same seq get the
    // same names, such as F1 and M1.
    if (father.isEmpty()) father = QString("F%1").arg(seq);
    if (mother.isEmpty()) mother = QString("M%1").arg(seq);
    if (father != "-") AddEntry(relative, 2 * seq, father);
    if (mother != "-") AddEntry(relative, 2 * seq + 1, mother);
  }
  // Ties a relative to a profile; RelativeRows leaves out relatives without such a link to the
  // current profile.
  void Link(qint64 relative, qint64 toProfile, const QString& side = QString(), const QString& note = QString()) {
    Db()->AddRow(
        "ProfileToRelative",
        DatabaseRow().Set("ProfileId", toProfile).Set("RelativeId", relative).Set("Side", side).Set("MRCANote", note));
  }
  // Gives name:count, with :b added for a bold row, as in Smith-Jones:2:b.
  static QStringList Shown(const std::vector<D::GroupRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << QString("%1:%2%3").arg(r.name).arg(r.count).arg(r.bold ? ":b" : "");
    return out;
  }
  static QStringList GroupRows(const D::Entries& entries, bool profileOnly) {
    // The empty list means no row turns bold, so only names and counts are compared.
    return Shown(D::GroupRows(entries, profileOnly, {}));
  }
  // Keeps the order of the entries, so it checks the sorting as well as the content.
  static QStringList Groups(const D::Entries& entries) {
    QStringList out;
    for (const auto& e : entries.list) out << entries.Group(e);
    return out;
  }
};

TEST_F(GroupAnalysisTest, GroupRows) {
  struct C {
    char relative;  // 'a'..'c', 'o' for the profile's own relative
    qint64 seq;
    const char* group;
    // Where a case leaves out father and mother, these are null pointers, which turn into empty
    // strings in the call to Couple and so take its default names.
    const char* father;
    const char* mother;
  };
  struct Case {
    const char* what;
    std::vector<C> couples;
    // One letter per relative handed to CollectEntries, in that order; a relative with couples but
    // no letter here stays out of the count.
    const char* handed;
    bool profileOnly;
    QStringList shown;
  };
  // Counts are of relatives, not couples, and outside profile mode a group needs two. In the first
  // case Brown-Green has c and the profile's own record, which adds nothing, so it stays at 1 and
  // is not shown. In the second, John and Mary count for a under the group at seq 2, although
  // Brown-Jones comes first by name; that gives Smith-Jones a and b and leaves Brown-Jones only c.
  const std::vector<Case> cases = {
      {"a couple two relatives share; the profile's own record adds nothing",
       {{'a', 1, "Smith-Jones", "John", "Mary"},
        {'b', 1, "Smith-Jones", "John", "Mary"},
        {'c', 1, "Brown-Green", "Carl", "Cora"},
        {'o', 1, "Brown-Green", "Carl", "Cora"}},
       "oabc",
       false,
       {"Smith-Jones:2"}},
      {"one couple at two places of one tree counts once, under the first entry's group",
       {{'a', 2, "Smith-Jones", "John", "Mary"},
        {'a', 5, "Brown-Jones", "John", "Mary"},
        {'b', 2, "Smith-Jones", "Jim", "Jane"},
        {'c', 2, "Brown-Jones", "Carl", "Cora"}},
       "abc",
       false,
       {"Smith-Jones:2"}},
      {"one couple in other letter cases, accented letters too, counts once",
       {{'a', 2, "Smith-Jones", "ÉMILE Smith", "Zoë Ölund"},
        {'a', 5, "Brown-Jones", "émile SMITH", "ZOË öLUND"},
        {'b', 2, "Smith-Jones", "Jim", "Jane"},
        {'c', 2, "Brown-Jones", "Carl", "Cora"}},
       "abc",
       false,
       {"Smith-Jones:2"}},
      {"one couple at two places of one generation",
       {{'a', 4, "Smith-Jones", "John", "Mary"},
        {'a', 6, "Smith-Jones", "John", "Mary"},
        {'b', 4, "Smith-Jones", "Jim", "Jane"}},
       "ab",
       false,
       {"Smith-Jones:2"}},
      {"two couples of one group from one relative",
       {{'a', 2, "Smith-Jones", "John", "Mary"}, {'a', 3, "Smith-Jones", "Jim", "Jane"}},
       "ab",
       false,
       {}},
      {"unknown and one-surname names are dropped",
       {{'a', 1, "Unknown-Jones"},
        {'b', 1, "Unknown-Jones"},
        {'a', 2, "Smith-unknown"},
        {'b', 2, "Smith-UNKNOWN"},
        {'a', 3, "Smith"},
        {'b', 3, "Smith"},
        {'a', 4, "Smith-Smith"},
        {'b', 4, "Smith-Smith"},
        {'a', 5, "Smith-Jones-Smith"},
        {'b', 5, "Smith-Jones-Smith"},
        {'a', 6, "Smith-Jones-Brown"},
        {'b', 6, "Smith-Jones-Brown"}},
       "ab",
       false,
       {"Smith-Jones-Brown:2"}},
      {"spellings of one name make one row",
       {{'a', 1, "smith-jones", "John", "Mary"}, {'b', 1, "Smith-Jones", "Jim", "Jane"}},
       "ab",
       false,
       {"smith-jones:2"}},
      {"most frequent first, equal counts by name, the profile's groups bold",
       {{'o', 1, "Smith-Jones"},
        {'a', 1, "Smith-Jones"},
        {'b', 1, "Smith-Jones"},
        {'a', 2, "Brown-Green"},
        {'b', 2, "Brown-Green"},
        {'c', 2, "Brown-Green"},
        {'a', 3, "Able-Baker"},
        {'c', 3, "Able-Baker"}},
       "abc",
       false,
       {"Brown-Green:3", "Able-Baker:2", "Smith-Jones:2:b"}},
      {"profile mode: only the profile's groups, any count, unknown kept, no bold",
       {{'o', 1, "Smith-Jones"},
        {'o', 2, "Unknown-Jones"},
        {'a', 1, "Smith-Jones"},
        {'a', 2, "Unknown-Jones"},
        {'a', 3, "Brown-Green"},
        {'b', 3, "Brown-Green"},
        {'b', 1, "SMITH-JONES"}},
       "ab",
       true,
       {"Smith-Jones:2", "Unknown-Jones:1"}},
  };
  for (const Case& c : cases) {
    // The profile's own relative is reused from case to case, so its old groups would otherwise
    // turn rows bold or pass the profile filter in the next case.
    Db()->Execute("Delete from Ahnentafels");
    std::map<char, qint64> ids{{'o', own}};
    for (char k : {'a', 'b', 'c'}) ids[k] = AddRelativeRow(QString("%1 %2").arg(c.what).arg(k));
    for (const C& e : c.couples) Couple(ids[e.relative], e.seq, e.group, e.father, e.mother);
    std::vector<qint64> handed;
    for (const char* p = c.handed; *p; ++p) handed.push_back(ids[*p]);
    // Has to follow the Couple calls, since the profile's groups are read from the entries just
    // written for 'o'.
    const QStringList profileGroups = D::ProfileGroups(App().Main().CurrentProfile());
    D::Entries entries = D::CollectEntries(handed, c.profileOnly, profileGroups);
    // In profile mode every row is one of the profile's groups, so no list is passed and nothing
    // is bold.
    EXPECT_EQ(Shown(D::GroupRows(entries, c.profileOnly, c.profileOnly ? QStringList() : profileGroups)), c.shown)
        << c.what;
  }
}

TEST_F(GroupAnalysisTest, Entries) {
  const qint64 a = AddRelativeRow("A"), b = AddRelativeRow("B");
  Couple(a, 1, "Smith-Jones", "John Smith", "Mary Jones");
  Couple(a, 5, "Brown-Green", "-", "-");  // no husband entered
  // Seq 11 is 2 * 5 + 1, the mother of the couple at 5, whose father is left out.
  AddEntry(a, 11, "Cora Green");
  // Only Jones-Smith survives: private names in any letter case, the end-of-line mark and the
  // empty group are dropped. Jones-PRIVATE stays out even when the profile list below asks for it.
  for (const char* g : {"Private-Smith", "Jones-PRIVATE", "* end of line *", "", "Jones-Smith"})
    Couple(b, 1, g, "-", "-");

  D::Entries one = D::CollectEntries({a}, false, {});
  ASSERT_EQ(one.size(), 2);
  EXPECT_EQ(one.Group(one.list[0]), "Brown-Green");
  // The data text is relative Id, father, mother and the couple's generation, joined by ~. A
  // missing father leaves an empty field, so the others keep their places; 10 and 11 lie in
  // generation 4.
  EXPECT_EQ(one.Data(one.list[0]), QString("%1~~Cora Green~4").arg(a));
  EXPECT_EQ(one.Data(one.list[1]), QString("%1~John Smith~Mary Jones~2").arg(a));

  // Passed three times: the same entries, one relative.
  D::Entries thrice = D::CollectEntries({a, b, a, a}, false, {});
  EXPECT_EQ(Groups(thrice), (QStringList{"Brown-Green", "Jones-Smith", "Smith-Jones"}));
  // Three mentions of a still make one relative, and the group is found whatever its letter case.
  EXPECT_EQ(D::UniqueRelatives(thrice, "smith-jones"), 1);
  EXPECT_EQ(D::UniqueRelatives(thrice, "Able-Baker"), 0);

  // Profile mode keeps the groups of the list given, whatever their case.
  EXPECT_EQ(Groups(D::CollectEntries({a, b}, true, {"SMITH-JONES", "Jones-PRIVATE"})), QStringList{"Smith-Jones"});
  EXPECT_TRUE(D::CollectEntries({}, false, {}).list.empty());
}

// Read a part at a time, down to one relative or one entry per part, the
// entries are those of one read, in the order of their group (letter case
// ignored) and data text: ids of one to three digits, letter cases,
// accents, a "~" inside a name and a number held twice.
TEST_F(GroupAnalysisTest, EntriesReadInPartsKeepTheirOrder) {
  const QStringList groups = {"Smith-Jones", "smith-JONES", "Brown-Green", "Émile-Ölund", "Able-Baker"};
  const QStringList fathers = {"John", "JOHN", "Émile", "a~b", "Al", ""};
  std::vector<qint64> ids;
  // 120 relatives carry the Ids to three digits, where order as text and order as number part
  // ways: 10 sorts before 9.
  for (int i = 0; i < 120; ++i) {
    const qint64 r = AddRelativeRow(QString("R%1").arg(i));
    ids.push_back(r);
    for (int seq = 1; seq <= 6; ++seq) {
      // Leaves gaps in the trees, so relatives differ in which couples they hold.
      if ((i + seq) % 4 == 0) continue;
      Couple(r, seq, groups[(i * seq) % groups.size()], fathers[(i + seq) % fathers.size()] + (i % 2 ? "" : "x"),
             (i * 7 + seq) % 3 == 0 ? QString("~c") : QString("Mary %1").arg(seq % 2));
    }
    // A second row at Seq 2 under another group; both rows must stay entries of their own.
    if (i % 5 == 0) AddEntry(r, 2, "Second of two", QString(), "Brown-Green");
  }
  ids.push_back(ids[3]);  // handed twice
  for (const bool profileOnly : {false, true}) {
    const QStringList wanted = {"SMITH-JONES", "Able-Baker"};
    const D::Entries whole = D::CollectEntries(ids, profileOnly, wanted);
    // Guards against an empty pass: with few entries, the order and part checks below would prove
    // little.
    ASSERT_GT(whole.size(), 100) << profileOnly;
    for (size_t i = 1; i < whole.list.size(); ++i) {
      const D::Entry &a = whole.list[i - 1], &b = whole.list[i];
      const QString ka = whole.keys[a.key], kb = whole.keys[b.key];
      // Strictly less, so two entries equal in both group key and data text fail too, not just a
      // wrong order. Both sides are case folded because the order ignores letter case.
      ASSERT_TRUE(ka < kb || (ka == kb && whole.Data(a).toCaseFolded() < whole.Data(b).toCaseFolded()))
          << profileOnly << " " << whole.Data(a).toStdString() << " / " << whole.Data(b).toStdString();
    }
    // Next works through one part per call and returns false at the end, after which Take hands
    // over the entries. Sizes 1, 3 and 50 must take at least 120, 40 and 2 calls.
    for (const size_t part : {size_t{1}, size_t{3}, size_t{50}}) {
      D::EntryCollector collector(ids, profileOnly, wanted);
      int parts = 0, percent = 0;
      while (collector.Next(part)) {
        ++parts;
        // Progress may stand still between parts but must not go back.
        EXPECT_GE(collector.Percent(), percent);
        percent = collector.Percent();
      }
      EXPECT_GE(parts, static_cast<int>(120 / part)) << part;
      const D::Entries taken = collector.Take();
      ASSERT_EQ(taken.size(), whole.size()) << part;
      for (size_t i = 0; i < whole.list.size(); ++i) {
        // An entry is resolved through the Entries that holds it, so texts are compared and not
        // the entries' raw fields.
        ASSERT_EQ(taken.Data(taken.list[i]), whole.Data(whole.list[i])) << part << " " << i;
        ASSERT_EQ(taken.Group(taken.list[i]), whole.Group(whole.list[i])) << part << " " << i;
      }
      EXPECT_EQ(GroupRows(taken, profileOnly), GroupRows(whole, profileOnly)) << part;
    }
  }
  // A project closed between parts ends the read with no entries.
  D::EntryCollector collector(ids, false, {});
  ASSERT_TRUE(collector.Next(1));
  App().isConnected = false;
  // The connection flag is put back at once because the App object is shared. Done and Take are
  // asked only after that, so the read must stay ended, and the part already read is thrown away.
  EXPECT_FALSE(collector.Next(1));
  App().isConnected = true;
  EXPECT_TRUE(collector.Done());
  EXPECT_EQ(collector.Take().size(), 0);
}

TEST_F(GroupAnalysisTest, ProfileGroupsNeedAProfile) {
  Couple(own, 2, "Smith-Jones");
  Couple(own, 1, "Able-Baker");
  Couple(own, 3, "", "-", "-");
  // Smith-Jones is written first but listed second, so the order is not that of writing, and the
  // empty group is left out.
  EXPECT_EQ(D::ProfileGroups(App().Main().CurrentProfile()), (QStringList{"Able-Baker", "Smith-Jones"}));
  SetTestProfile(nullptr);
  EXPECT_TRUE(D::ProfileGroups(App().Main().CurrentProfile()).isEmpty());
}

TEST_F(GroupAnalysisTest, RelativeRows) {
  // Ann and Bob belong to the current profile, Elsewhere to another one, and Gone is removed
  // further down.
  const qint64 ann = AddRelativeRow("Ann", 3), bob = AddRelativeRow("Bob"), elsewhere = AddRelativeRow("Elsewhere");
  const qint64 gone = AddRelativeRow("Gone");
  Db()->Execute("Update Relatives set Status = 99 where Id = ?", {ann});
  Link(ann, profile, "P", "one\r\ntwo");
  Link(bob, profile);
  const qint64 other = AddProfile("Other Person", "OP", AddRelativeRow("Other Person"));
  Link(elsewhere, other);
  Link(gone, profile);
  for (qint64 r : {ann, bob, elsewhere, gone}) Couple(r, 1, "Smith-Jones", "John", "Mary");
  Couple(ann, 3, "Smith-Jones", "Tom", "-");
  // The entries are collected while Gone still exists; the deletes that follow leave a relative in
  // them that the database no longer has.
  D::Entries entries = D::CollectEntries({ann, bob, elsewhere, gone}, false, {});
  for (const char* table : {"ProfileToRelative", "Ahnentafels"})
    Db()->Execute(QString("Delete from %1 where RelativeId = ?").arg(table), {gone});
  ASSERT_TRUE(Db()->Execute("Delete from Relatives where Id = ?", {gone}));

  // Counts from the entries alone, so it includes Gone and Elsewhere, whom RelativeRows then
  // leaves out.
  EXPECT_EQ(D::UniqueRelatives(entries, "Smith-Jones"), 4);
  const auto rows = D::RelativeRows(App().Main().CurrentProfile(), entries, "SMITH-JONES");
  ASSERT_EQ(rows.size(), 3u);  // Ann's two couples and Bob's
  EXPECT_EQ(rows[0].relativeId, ann);
  // Status 99 shows as New, and the line break in the note becomes //, which keeps the cell on one
  // line.
  EXPECT_EQ(rows[0].cells, (QStringList{"Ann", "P", "John", "Mary", "2", "New", "one//two", "3"}));
  // The couple at Seq 3 has its father at 6, hence generation 3, and no mother, hence the empty
  // cell.
  EXPECT_EQ(rows[1].cells.mid(2, 3), (QStringList{"Tom", "", "3"}));
  EXPECT_EQ(rows[2].relativeId, bob);
  EXPECT_EQ(rows[2].cells[6], "");
  EXPECT_TRUE(D::RelativeRows(App().Main().CurrentProfile(), entries, "Brown-Green").empty());
  SetTestProfile(nullptr);
  // The same entries give no rows without a profile, since there is nothing for a relative to be
  // linked to.
  EXPECT_TRUE(D::RelativeRows(App().Main().CurrentProfile(), entries, "Smith-Jones").empty());
}

// Read a few relatives at a time, a group's rows come out as one read
// gives them: in entry order, relatives of other profiles left out, a
// relative's couples in the group each a row.
TEST_F(GroupAnalysisTest, RelativeRowsReadInPartsKeepTheirOrder) {
  const qint64 other = AddProfile("Other Person", "OP", AddRelativeRow("Other Person"));
  std::vector<qint64> ids;
  for (int i = 0; i < 40; ++i) {
    // Many relatives share a name or differ only in letter case, so names cannot settle the order;
    // the rows have to follow the entries.
    const qint64 r = AddRelativeRow(i % 3 ? QString("Same Name") : QString("same name %1").arg(i % 2));
    ids.push_back(r);
    // Six of the 40, from 3 to 38 in steps of 7, go to the other profile, which leaves 34.
    Link(r, i % 7 == 3 ? other : profile, i % 2 ? "P" : "M");
    Couple(r, 1 + i % 2, i % 2 ? "Smith-Jones" : "smith-JONES", i % 4 ? "John" : "JOHN", "Mary");
    // Eight relatives get a second couple in the group; number 10 is one of the six of the other
    // profile, so seven extra rows remain.
    if (i % 5 == 0) Couple(r, 5, "SMITH-jones", "Tom", "-");
    // Entries of another group lie between the wanted ones, and the reader has to pass over them.
    if (i % 6 == 0) Couple(r, 6, "Brown-Green");
  }
  const D::Entries entries = D::CollectEntries(ids, false, {});
  const auto whole = D::RelativeRows(App().Main().CurrentProfile(), entries, "Smith-Jones");
  ASSERT_EQ(whole.size(), 34u + 7u);  // the relatives of this profile, and 7 of them twice
  for (const size_t part : {size_t{1}, size_t{3}, size_t{500}}) {
    D::RelativeRowReader reader(App().Main().CurrentProfile(), entries, "Smith-Jones");
    std::vector<D::RelativeRow> rows;
    int parts = 0;
    while (NextInto(reader, rows, part)) ++parts;
    // The loop also ends when a read breaks off, so this tells a finished read from a failed one.
    EXPECT_FALSE(reader.Failed());
    // The bound is 39 calls for size 1 and 13 for size 3; for 500 it is 0 and asks nothing.
    EXPECT_GE(parts, static_cast<int>(39 / part)) << part;
    ASSERT_EQ(rows.size(), whole.size()) << part;
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].relativeId, whole[i].relativeId) << part << " " << i;
      ASSERT_EQ(rows[i].cells, whole[i].cells) << part << " " << i;
    }
  }
  // A project closed between parts ends the read.
  D::RelativeRowReader reader(App().Main().CurrentProfile(), entries, "Smith-Jones");
  std::vector<D::RelativeRow> rows;
  ASSERT_TRUE(NextInto(reader, rows, 1));
  App().isConnected = false;
  EXPECT_FALSE(NextInto(reader, rows, 1));
  App().isConnected = true;
  // Checked with the project open again: a read that was cut off stays ended and does not resume.
  EXPECT_TRUE(reader.Done());
}

TEST_F(GroupAnalysisTest, ExportNameAndMenus) {
  // Characters that file names cannot hold, and control characters such as the tab, are removed,
  // while dots stay: the third name keeps four dots and xy. If nothing but blanks is left, the
  // name becomes xxx.
  const std::vector<std::pair<QString, QString>> names = {{"Smith-Jones", "Smith-Jones"},
                                                          {"Smith/Jones", "SmithJones"},
                                                          {"..\\..\\x:y*?\"<>|", "....xy"},
                                                          {"", "xxx"},
                                                          {" / ", "xxx"},
                                                          {"Tab\there", "Tabhere"}};
  for (const auto& [group, proposed] : names) EXPECT_EQ(D::ExportName(group), proposed) << group.toStdString();

  // Three outcomes are told apart: no value when the first argument is false, an empty list when
  // only the second is, and the items when both are true.
  EXPECT_FALSE(D::RelativeMenuItems(false, true));
  EXPECT_EQ(D::RelativeMenuItems(true, false), QStringList{});
  EXPECT_EQ(D::RelativeMenuItems(true, true), (QStringList{"Merge Selected Relatives", "-", "Open the Relative's page",
                                                           "Export Displayed Data to .csv file"}));
  EXPECT_FALSE(D::GroupMenuItems(false, true));
  EXPECT_EQ(D::GroupMenuItems(true, false), QStringList{});
  EXPECT_EQ(D::GroupMenuItems(true, true), QStringList{"Compare Group Relatives"});
}

}  // namespace
