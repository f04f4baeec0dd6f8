// The surname analysis page's rules against a real project: the entries,
// the shared surnames with counts and bold marks, the ancestor-entry rows.
#include <gtest/gtest.h>

#include <map>

#include "GroupTestSupport.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/SurnameAnalysisData.h"

namespace D = SurnameAnalysisData;

namespace {

// Entries go into Ahnentafels for any relative, while Link ties a relative to the fixture's
// profile. The two are separate on purpose: surnames are counted without a link, but ancestor rows
// need one.
class SurnameAnalysisTest : public GroupDbTest {
 protected:
  // The standard surname is a QVariant so that a test can store null with QVariant() as well as an
  // empty string. The fixed birth year, place and group name reappear in the cells that
  // AncestorRows returns.
  static qint64 Entry(qint64 relative, const QString& name, const QString& surname, const QVariant& std,
                      qint64 seq = 2) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relative)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("Surname", surname)
                                           .Set("StdSurname", std)
                                           .Set("BirthYear", 1850)
                                           .Set("DeathYear", 0)
                                           .Set("BirthPlace", "Leeds")
                                           .Set("GroupName", "Smith-Jones"));
  }
  void Link(qint64 relative, const QString& note = QString(), const QString& family = QString()) {
    Db()->AddRow("ProfileToRelative", DatabaseRow()
                                          .Set("ProfileId", profile)
                                          .Set("RelativeId", relative)
                                          .Set("MRCANote", note)
                                          .Set("FamilyGroup", family));
  }
  // Writes each row as surname and count, with ":b" for a bold one, for example "Smith:2:b".
  static QStringList Shown(const std::vector<D::SurnameRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << QString("%1:%2%3").arg(r.surname).arg(r.count).arg(r.bold ? ":b" : "");
    return out;
  }
};

// Each case goes the page's way: entries are collected for the relatives handed over, put in order
// by relative and reduced to the surnames that more than one of them has.
TEST_F(SurnameAnalysisTest, SharedSurnamesAndCounts) {
  struct E {
    char relative;  // 'a'..'c', 'o' for the profile's own relative
    const char* name;
    const char* surname;
    const char* std;
  };
  struct Case {
    const char* what;
    std::vector<E> entries;
    const char* handed;  // relatives in the order handed over
    QStringList marked;
    QStringList shown;
  };
  // Two entries in all list nothing, but a third, unrelated one brings out "Smith:2". A relative
  // handed twice also lifts the entries above two, yet counts once for the surname, as does one
  // with two Smith ancestors. The own relative's entries do not count, which leaves Smith with one
  // carrier. An empty name drops an entry while a single space does not, and an empty standard
  // surname is filled from the surname if there is one.
  const std::vector<Case> cases = {
      {"two entries in all", {{'a', "A1", "Smith", "Smith"}, {'b', "B1", "Smith", "Smith"}}, "ab", {}, {}},
      {"one more entry",
       {{'a', "A1", "Smith", "Smith"}, {'b', "B1", "smith", "SMITH"}, {'c', "C1", "Brown", "Brown"}},
       "abc",
       {},
       {"Smith:2"}},
      {"handed twice", {{'a', "A1", "Smith", "Smith"}, {'b', "B1", "Smith", "Smith"}}, "aab", {}, {"Smith:2"}},
      {"two ancestors of one surname",
       {{'a', "A1", "Smith", "Smith"}, {'a', "A2", "Smith", "Smith"}, {'b', "B1", "Smith", "Smith"}},
       "ab",
       {},
       {"Smith:2"}},
      {"a profile's own relative",
       {{'o', "O1", "Smith", "Smith"},
        {'a', "A1", "Smith", "Smith"},
        {'b', "B1", "Brown", "Brown"},
        {'b', "B2", "Jones", "Jones"}},
       "oab",
       {},
       {}},
      {"an empty name",
       {{'a', "", "Smith", "Smith"},
        {'b', "B1", "Smith", "Smith"},
        {'c', "C1", "Smith", "Smith"},
        {'c', " ", "Brown", "Brown"},
        {'a', "A2", "Brown", "Brown"}},
       "abc",
       {},
       {"Brown:2", "Smith:2"}},
      {"an empty standard surname",
       {{'a', "A1", "Smith", ""}, {'b', "B1", "Smith", "Smith"}, {'c', "C1", "", ""}, {'c', "C2", "Brown", "Brown"}},
       "abc",
       {},
       {"Smith:2"}},
      {"bold in any letter case",
       {{'a', "A1", "Smith", "Smith"},
        {'b', "B1", "Smith", "Smith"},
        {'a', "A2", "Brown", "Brown"},
        {'c', "C1", "Brown", "Brown"}},
       "abc",
       {"SMITH"},
       {"Brown:2", "Smith:2:b"}},
  };
  for (const Case& c : cases) {
    // All cases share one project, so the entries of the case before have to go first or they
    // would add to the counts.
    Db()->Execute("Delete from Ahnentafels");
    std::map<char, qint64> ids{{'o', own}};
    // New relatives are made for each case. The key 'o' keeps pointing at the profile's own
    // relative.
    for (char k : {'a', 'b', 'c'}) ids[k] = AddRelativeRow(QString("%1 %2").arg(c.what).arg(k));
    for (const E& e : c.entries) Entry(ids[e.relative], e.name, e.surname, e.std);
    std::vector<qint64> handed;
    // Each letter is one relative, so "aab" hands over the first relative twice.
    for (const char* p = c.handed; *p; ++p) handed.push_back(ids[*p]);
    auto entries = D::CollectEntries(handed);
    ASSERT_TRUE(entries) << c.what;
    // CollectEntries returns the entries by surname, so they are put in order by relative before
    // they are counted. The rows shown come out by surname again.
    D::SortByRelative(*entries);
    EXPECT_EQ(Shown(D::SurnameRows(*entries, c.marked)), c.shown) << c.what;
  }
  // The missing standard surname is stored; the entry without a name stays
  // as it was.
  Db()->Execute("Delete from Ahnentafels");
  const qint64 a = AddRelativeRow("Stored");
  // Both entries start with a null standard surname. Collecting fills in only the one that has a
  // name, and handing the relative over twice must not disturb that.
  const qint64 row = Entry(a, "A1", "smith", QVariant());
  const qint64 unnamed = Entry(a, "", "Jones", QVariant());
  ASSERT_TRUE(D::CollectEntries({a, a}));
  EXPECT_EQ(Text("Select StdSurname from Ahnentafels where Id = ?", {row}), AhnentafelMethods::ToStdSurname("smith"));
  EXPECT_TRUE(Value("Select StdSurname from Ahnentafels where Id = ?", {unnamed}).isNull());
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

// Surnames that differ only in letter case form one group. Within it the entries keep the order in
// which their relatives were handed over, so the three Smiths come as c, a, b.
TEST_F(SurnameAnalysisTest, EntriesComeBySurnameIgnoringCaseAndKeepTheirOrderWithinOne) {
  const qint64 a = AddRelativeRow("Order a"), b = AddRelativeRow("Order b"), c = AddRelativeRow("Order c");
  Entry(a, "A1", "smith", "smith", 2);
  Entry(b, "B1", "Brown", "Brown", 2);
  Entry(b, "B2", "SMITH", "SMITH", 3);
  Entry(c, "C1", "adams", "adams", 2);
  Entry(c, "C2", "Smith", "Smith", 3);
  Entry(c, "C3", "BROWN", "BROWN", 4);
  // c is handed first, so its entries lead within each surname.
  const auto entries = D::CollectEntries({c, a, b});
  ASSERT_TRUE(entries);
  QStringList got;
  // surnames and ids run in parallel: position k in both belongs to the same entry, and ids holds
  // the relative's id, not the entry's.
  for (int k = 0; k < entries->size(); ++k) got << entries->surnames[k] + "/" + QString::number(entries->ids[k]);
  const auto at = [](const QString& s, qint64 id) { return s + "/" + QString::number(id); };
  EXPECT_EQ(got, (QStringList{at("adams", c), at("BROWN", c), at("Brown", b), at("Smith", c), at("smith", a),
                              at("SMITH", b)}));
}

TEST_F(SurnameAnalysisTest, AFailedWriteStopsTheLoad) {
  const qint64 a = AddRelativeRow("A"), b = AddRelativeRow("B");
  // Both standard surnames are empty, so the load has to write both. The trigger below refuses
  // only the second, which leaves a first write to be undone.
  const qint64 first = Entry(a, "A1", "Smith", "");
  const qint64 second = Entry(b, "B1", "Brown", "");
  Db()->Execute(QString("Create Trigger failStd Before Update on Ahnentafels When new.Id = %1 "
                        "Begin Select raise(abort, 'injected'); End")
                    .arg(second));
  // A failed write gives no entries at all, not the part that was read up to then.
  EXPECT_FALSE(D::CollectEntries({a, b}));
  // The first write was undone with the failed one.
  EXPECT_EQ(Text("Select ifnull(StdSurname, '') from Ahnentafels where Id = ?", {first}), "");
  // The failure is reported once, not once for each relative or entry.
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith(" Database Error: ")) << messages->Texts()[0].toStdString();
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

TEST_F(SurnameAnalysisTest, AncestorRows) {
  const qint64 a = AddRelativeRow("Ann", 3), b = AddRelativeRow("Bob"), stranger = AddRelativeRow("Stranger");
  // The line break in the note comes back as "//" in the cell, which keeps the note on one line.
  Link(a, "one\r\ntwo", "Smith-Jones");
  Link(b);
  const qint64 e1 = Entry(a, "John Smith", "Smith", "Smith");
  const qint64 e2 = Entry(a, "Jane Smith", "Smith", "Smith", 3);
  Entry(b, "Jim Smith", "Smith", "Smith");
  Entry(stranger, "Sam Smith", "Smith", "Smith");
  Entry(b, "Other", "Brown", "Brown");
  // Ann is handed over twice, and the stranger has entries but no link to the profile. The
  // stranger still counts in "Smith:3" and is left out only of the ancestor rows.
  auto entries = D::CollectEntries({a, b, stranger, a});
  ASSERT_TRUE(entries);
  D::SortByRelative(*entries);
  EXPECT_EQ(Shown(D::SurnameRows(*entries, {})), QStringList{"Smith:3"});
  const auto rows = D::AncestorRows(App().Main().CurrentProfile(), *entries, "Smith");
  ASSERT_EQ(rows.size(), 3u);  // each entry once; the stranger is not the profile's relative
  // Cell 7 holds the note, cell 9 the family group and cell 10 the id of the entry. The stored
  // death year of 0 is not shown as a number in any cell.
  EXPECT_EQ(rows[0].cells, (QStringList{"Ann", "John Smith", "1850", "Leeds", "", "", "Smith-Jones", "one//two", "3",
                                        "Smith-Jones", QString::number(e1)}));
  EXPECT_EQ(rows[1].cells[10], QString::number(e2));
  EXPECT_EQ(rows[2].relativeId, b);
  // Bob's link has neither note nor family group, so the text falls back to the family group label
  // with nothing after it. With a note, as for Ann, the note alone is the text.
  EXPECT_EQ(D::StatusText(rows[2].cells[7], rows[2].cells[9]), "Family Group:  ");
  EXPECT_EQ(D::StatusText(rows[0].cells[7], rows[0].cells[9]), "one//two");
  // Without a current profile nothing is listed.
  SetTestProfile(nullptr);
  EXPECT_TRUE(D::AncestorRows(App().Main().CurrentProfile(), *entries, "Smith").empty());
}

// Privacy mode shows each carrier under the pseudonym every page shows for
// it, also beside another relative of the same name.
TEST_F(SurnameAnalysisTest, AncestorRowsShowEachRelativesOwnPseudonym) {
  // The two relatives share a name on purpose: a pseudonym looked up by name alone could not tell
  // them apart.
  const qint64 a = AddRelativeRow("Ann Bell"), b = AddRelativeRow("Ann Bell");
  Link(a);
  Link(b);
  Entry(a, "John Smith", "Smith", "Smith");
  Entry(b, "Jim Smith", "Smith", "Smith");
  auto entries = D::CollectEntries({a, b});
  ASSERT_TRUE(entries);
  App().Privatize = true;
  App().UseInitialsLastName = false;
  // The expected names are asked for while privacy mode is on, under the same settings as the
  // rows.
  const QString shownA = Utilities::ToPrivatizedRelativeName(a, "Ann Bell");
  const QString shownB = Utilities::ToPrivatizedRelativeName(b, "Ann Bell");
  const auto rows = D::AncestorRows(App().Main().CurrentProfile(), *entries, "Smith");
  // Privacy mode goes off before the first ASSERT, which would leave the test early and otherwise
  // keep the mode on.
  App().Privatize = false;
  ASSERT_EQ(rows.size(), 2u);
  // The order of the two rows is not fixed here, so each is matched through its relative id. The
  // last check makes sure that the rows are not the same relative twice.
  EXPECT_EQ(rows[0].cells[0], rows[0].relativeId == a ? shownA : shownB);
  EXPECT_EQ(rows[1].cells[0], rows[1].relativeId == a ? shownA : shownB);
  EXPECT_NE(rows[0].relativeId, rows[1].relativeId);
}

TEST_F(SurnameAnalysisTest, MenuItems) {
  // There are three outcomes: no menu at all when the first argument is false, an empty menu when
  // only the second is, and six items when both are true.
  EXPECT_FALSE(D::MenuItems(false, true));
  EXPECT_EQ(D::MenuItems(true, false), QStringList{});
  EXPECT_EQ(D::MenuItems(true, true)->size(), 6);
}

}  // namespace
