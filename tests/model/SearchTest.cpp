/*
 * Checks the text searches over relatives, and Replace All, against a project built by
 * SegmentFixture. SetUp makes the profile that searches run for, Person adds relatives linked to
 * it unless told otherwise, and Find runs one search on a typed text. Such a text is split at
 * semicolons into terms; a term matches inside a value, except in surname lists, where whole
 * entries count. Hits are expected in ascending order of id, so the expected lists follow the
 * order in which people were added. The later tests run the same searches through SearchScan, a
 * window of ids at a time, and require the ids that the search in one go returns.
 */
#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/SearchMethods.h"

namespace {

using Ids = std::vector<qint64>;

class SearchTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    // Fills own with the id of the profile's own relative. The second profiles made in some tests
    // leave out the last argument, and searches go on running for this one.
    profile = MakeProfile("AB", &own, true);
  }
  // A null surname text is stored as SQL NULL, an empty one as empty text. With linked false the
  // person belongs to no profile, and a search limited to the profile passes over them.
  qint64 Person(const QString& name, const QString& surnames = QString(), qint64 source = 1, bool linked = true) {
    const qint64 id = Add("Relatives", DatabaseRow()
                                           .Set("RelativeName", name)
                                           .Set("SurnameList", surnames.isNull() ? QVariant() : QVariant(surnames))
                                           .Set("DataSource", source));
    if (linked) Link(profile, id);
    return id;
  }
  Ids Find(const QString& field, const QString& text, bool all = false, bool segments = false) {
    // SearchResults changes the array it is given, so each search starts from an empty one and
    // returns just its own hits.
    Ids none;
    return SearchMethods::SearchResults(App().Main().CurrentProfile(), field, text, all, none, segments);
  }
  qint64 own = 0, profile = 0;
};

TEST_F(SearchTest, TermsMatchInsideValuesOrAsTheUsersOwnPattern) {
  const qint64 jane = Person("Jane Smithers");
  const qint64 ann = Person("SMITH, Ann");
  const qint64 john = Person("Smith, John");
  const qint64 bob = Person("Bob Johnson");
  const qint64 smyth = Person("Smyth");
  // Matches no term below, so this person would show up if a term were ignored or matched
  // everyone.
  Person("Nobody Here");
  struct Case {
    QString text;
    Ids expected;
  };
  // Without a "%" a term may stand anywhere in the name, so "smith" finds Jane Smithers too;
  // "smi%" must fit from the start and loses her. The underscore stands for one character, which
  // brings in Smyth. A blank after the separator is dropped but one before it is kept, and no name
  // here contains "smith " with a blank.
  const std::vector<Case> cases = {
      {"smith", {jane, ann, john}},
      {"smi%", {ann, john}},                // anchored at the start
      {"%son", {bob}},                      // anchored at the end
      {"smith, j", {john}},                 // bound as typed, comma and blank included
      {"smith,%", {ann, john}},             // cleaned to smith%
      {"sm_th", {jane, ann, john, smyth}},  // one character
      {"smith; bob", {jane, ann, john, bob}},
      {"smith;bob", {jane, ann, john, bob}},
      {"smith ;bob", {bob}},  // 'smith ' keeps its blank
      {"x'); DROP TABLE Relatives; --", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find("RelativeName", c.text), c.expected) << c.text.toStdString();
  // The text with DROP TABLE was treated as a term that matches nobody, and the table is still
  // there.
  EXPECT_GT(Count("SELECT count(*) FROM Relatives"), 0);
}

TEST_F(SearchTest, AllTermsMustMatchAndATermFindingNobodyLeavesNobody) {
  const qint64 both = Person("Smith Jones");
  Person("Smith");
  Person("Jones");
  EXPECT_EQ(Find("RelativeName", "smith;jones", true), (Ids{both}));
  EXPECT_EQ(Find("RelativeName", "zzz;jones", true), Ids{});
  // The term that finds nobody stands in the middle here: the term after it must not start afresh
  // from the emptied result.
  EXPECT_EQ(Find("RelativeName", "jones;zzz;smith", true), Ids{});
  // When any term is enough, the one without hits takes nothing away.
  EXPECT_EQ(Find("RelativeName", "jones;zzz;smith", false).size(), 3u);
}

TEST_F(SearchTest, AnyOfAPastedListOfHundredsOfTermsIsFound) {
  const qint64 first = Person("Aaron First");
  // The two hits belong to the first and the last term, so a part of the list lost at either end
  // would be noticed.
  const qint64 last = Person("Zed Last");
  Add("Ahnentafels", DatabaseRow().Set("RelativeId", last).Set("Seq", 2).Set("BirthPlace", "Place Nine"));
  QStringList fillers;
  for (int i = 0; i < 600; ++i) fillers << QString("nobody%1").arg(i);
  const QString middle = fillers.join(';');
  // Past the engine's limit of bound values; the places bind two a term.
  EXPECT_EQ(Find("RelativeName", "aaron;" + middle + ";zed last"), (Ids{first, last}));
  // 601 terms with two values each make 1202 bound values for this one search.
  EXPECT_EQ(Find("AhnentafelLocations", middle + ";place nine"), Ids{last});
  EXPECT_EQ(Find("RelativeName", middle), Ids{});
  // A statement refused for its size would have been reported here.
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join('|').toStdString();
}

TEST_F(SearchTest, TrailingSeparatorAddsATermMatchingEveryValue) {
  const qint64 a = Person("Ann");
  const qint64 b = Person("Bob");
  Add("Relatives", DatabaseRow().Set("RelativeName", QVariant()));  // NULL never matches
  // Lifts the limit to the profile, so that the name alone decides.
  app.Options->ProfileSpecificSearch = false;
  // "zzz;" splits into "zzz" and an empty term. The empty term is contained in each stored name,
  // so everyone with a name is found, while comparing with NULL never gives true.
  EXPECT_EQ(Find("RelativeName", "zzz;"), (Ids{own, a, b}));
}

TEST_F(SearchTest, SurnameListMatchesWholeEntriesOnly) {
  const qint64 semi = Person("A", "Jones;Smith");
  // Entries may be parted by "|" as well as ";", and blanks around an entry do not count.
  const qint64 bar = Person("B", "Jones| smith ");
  Person("C", "Smithers");
  EXPECT_EQ(Find("SurnameList", "smith"), (Ids{semi, bar}));
  EXPECT_EQ(Find("SurnameList", "smi"), Ids{});
  // In this field "%" is no wildcard, and no entry consists of that text.
  EXPECT_EQ(Find("SurnameList", "smith%"), Ids{});
}

TEST_F(SearchTest, IdsPassedInAreWidenedOrNarrowed) {
  for (int i = 0; i < 12; ++i) Person(QString("Filler %1").arg(i));
  const qint64 three = Person("Target Three");
  const qint64 nine = Person("Target Nine");
  const qint64 five = Person("Five");
  Ids ids{nine, five};
  // With any term enough, hits join the ids passed in: Three is added, Nine is not doubled, and
  // Five stays although it does not match. The result comes back in ascending order, not in the
  // order passed.
  const Ids any =
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "target", false, ids, false);
  EXPECT_EQ(any, (Ids{three, nine, five}));
  EXPECT_EQ(ids, any);  // the same array, changed in place
  // When all terms must match, the passed ids are the field to choose from: Five drops out, and
  // Three is not brought in although it matches.
  Ids narrowed{nine, five};
  EXPECT_EQ(
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "target", true, narrowed, false),
      (Ids{nine}));

  Ids untouched{nine, five};
  // An empty text sets no condition and leaves the ids and their order alone.
  EXPECT_EQ(SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "", true, untouched, false),
            (Ids{nine, five}));
  SetTestProfile(nullptr);
  // Without a profile the result is empty, even though ids were passed in.
  EXPECT_EQ(
      SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "target", false, untouched, false),
      Ids{});
}

TEST_F(SearchTest, ProfileAndSegmentDataFiltersApplyToNewIdsOnly) {
  const qint64 linked = Person("Smith A", QString(), 1);
  const qint64 unlinked = Person("Smith B", QString(), 1, false);
  const qint64 noSegments = Person("Smith C", QString(), 4);  // CoA has no segment data
  const qint64 combined = Person("Smith D", QString(), 0);
  EXPECT_EQ(Find("RelativeName", "smith"), (Ids{linked, noSegments, combined}));
  // The segment filter drops source 4 but keeps the combined relative with source 0.
  EXPECT_EQ(Find("RelativeName", "smith", false, true), (Ids{linked, combined}));
  app.Options->ProfileSpecificSearch = false;
  EXPECT_EQ(Find("RelativeName", "smith"), (Ids{linked, unlinked, noSegments, combined}));
  app.Options->ProfileSpecificSearch = true;
  // This person is not linked to the profile and does not match "smith a", yet stays in the result
  // because the id was passed in. The two filters apply to what the search adds.
  Ids passed{unlinked};
  EXPECT_EQ(SearchMethods::SearchResults(App().Main().CurrentProfile(), "RelativeName", "smith a", false, passed, true),
            (Ids{linked, unlinked}));
}

TEST_F(SearchTest, EachFieldReadsItsOwnTable) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  const qint64 r = Person("Plain");
  Link(other, r);
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'met at reunion' WHERE ProfileId = ? AND RelativeId = ?",
                {other, r});
  Add("Ahnentafels",
      DatabaseRow().Set("RelativeId", r).Set("Seq", 2).Set("Name", "Old Man").Set("DeathPlace", "Cork, Ireland"));
  Add("MatchKeys", DatabaseRow().Set("RelativeId", r).Set("MatchKey", "K\"1'2").Set("MatchName", "Plainly"));
  // Differs from the key above just by its quotes, so it would be found as well if they were
  // stripped from the typed text.
  Add("MatchKeys", DatabaseRow().Set("RelativeId", Person("Other")).Set("MatchKey", "K12"));
  Add("RelativeLinks", DatabaseRow().Set("RelativeId", r).Set("TypeURL", "Tree").Set("TheURL", "https://trees/x"));
  Add("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", "Wrote in May"));
  // The group name is kept on the link between a profile and a segment, so a segment has to exist
  // first.
  const qint64 m = Segment(own, r, 1, 1, 10);
  SegmentLink(profile, m, r, "M", "Brown-Green");

  EXPECT_EQ(Find("AhnentafelLocations", "ireland"), Ids{r});
  EXPECT_EQ(Find("Ahnentafel", "old m"), Ids{r});
  EXPECT_EQ(Find("MatchKey", "K\"1'2"), Ids{r});  // quotes are text, matching only themselves
  EXPECT_EQ(Find("MatchName", "plainly"), Ids{r});
  EXPECT_EQ(Find("Family_Tree_URL", "trees"), Ids{r});
  EXPECT_EQ(Find("RelativeNotes", "may"), Ids{r});
  EXPECT_EQ(Find("GroupName", "brown"), Ids{r});
  // The note belongs to the other profile: found only when the search spans profiles.
  EXPECT_EQ(Find("MRCANote", "reunion"), Ids{});
  app.Options->ProfileSpecificSearch = false;
  EXPECT_EQ(Find("MRCANote", "reunion"), Ids{r});
  // A name outside the fixed list never reaches SQL.
  EXPECT_EQ(Find("RelativeName) OR 1=1 OR (RelativeName", "x"), Ids{});
  // Status is a real column of Relatives, but not a field offered for searching, so it finds
  // nobody and no message appears.
  EXPECT_EQ(Find("Status", "1"), Ids{});
  EXPECT_TRUE(messages->Texts().isEmpty());

  // A search that cannot read says so instead of finding nobody in silence.
  ASSERT_TRUE(Db()->Execute("ALTER TABLE RelativeNotes RENAME TO NotesGone"));
  EXPECT_EQ(Find("RelativeNotes", "may"), Ids{});
  ASSERT_EQ(messages->Texts().size(), 1);
  // The message names the search, and there is exactly one for the failed read.
  EXPECT_TRUE(messages->Texts()[0].startsWith("SearchResults Database Error: "));
}

// Capitals outside ASCII: the column and the term are folded alike on every
// field, whichever side holds the capital; "%" and "_" keep their meaning.
TEST_F(SearchTest, EveryFieldFoldsCapitalsOutsideAscii) {
  app.Options->ProfileSpecificSearch = true;
  // Writes the value where the field keeps it, for a new linked relative.
  auto holder = [&](const QString& field, const QString& value) {
    // For other fields the person is called "Plain", so a hit can come from no other place than
    // the field under test.
    const qint64 r = Person(field == "RelativeName" ? value : QStringLiteral("Plain"),
                            field == "SurnameList" ? QStringLiteral("Jones;") + value : QString());
    static const QStringList relativeColumns = {"ContactName",        "ContactEmail",       "FamilyLocations",
                                                "MaternalHaplogroup", "PaternalHaplogroup", "UserDefined"};
    // One branch for each place a field is stored. A field that SearchFields() lists and no branch
    // handles ends in ADD_FAILURE, so a new search field is noticed here. The column name goes
    // into the SQL text because names cannot be bound; the value is bound.
    if (relativeColumns.contains(field))
      Db()->Execute(QStringLiteral("UPDATE Relatives SET %1 = ? WHERE Id = ?").arg(field), {value, r});
    else if (field == "MRCANote" || field == "FamilyGroup")
      Db()->Execute(QStringLiteral("UPDATE ProfileToRelative SET %1 = ? WHERE RelativeId = ?").arg(field), {value, r});
    else if (field == "AhnentafelGroups")
      Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 2).Set("GroupName", value));
    else if (field == "Ahnentafel")
      Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 2).Set("Name", value));
    else if (field == "AhnentafelLocations")
      Add("Ahnentafels", DatabaseRow().Set("RelativeId", r).Set("Seq", 2).Set("DeathPlace", value));
    else if (field == "MatchKey" || field == "MatchName")
      Add("MatchKeys", DatabaseRow().Set("RelativeId", r).Set("MatchSource", 1).Set(field, value));
    else if (field == "GroupName") SegmentLink(profile, Segment(own, r, 1, 1, 10), r, "M", value);
    else if (field == "Family_Tree_URL")
      Add("RelativeLinks", DatabaseRow().Set("RelativeId", r).Set("TypeURL", "Tree").Set("TheURL", value));
    else if (field == "RelativeNotes")
      Add("RelativeNotes", DatabaseRow().Set("RelativeId", r).Set("ResearchNotes", value));
    else if (field != "RelativeName" && field != "SurnameList")
      ADD_FAILURE() << "no writer for " << field.toStdString();
    return r;
  };
  struct Case {
    const char* stored;
    const char* typed;
  };
  // Each letter comes both ways round, since folding just one side would pass half of the cases.
  // SQLite's built-in LIKE ignores case for ASCII letters alone, so these depend on folding done
  // beyond it.
  const std::vector<Case> cases = {
      {"Öberg", "öberg"},   {"öberg", "ÖBERG"},   {"Åsa", "åsa"},       {"åsa", "Åsa"},     {"Ørsted", "ørsted"},
      {"ørsted", "ØRSTED"}, {"Łukasz", "łukasz"}, {"łukasz", "ŁUKASZ"}, {"Émile", "émile"}, {"émile", "ÉMILE"},
  };
  int n = 0;
  for (const QString& field : SearchMethods::SearchFields()) {
    for (const Case& c : cases) {
      // A token of its own per row, so that each search has one answer.
      const QString tag = QStringLiteral("x%1x").arg(++n);
      // The tag ends in a letter as well as starting with one: without the last "x", the first
      // row's "x1" would also be found in "x10".
      const QString stored = QString::fromUtf8(c.stored) + tag;
      const QString typed = QString::fromUtf8(c.typed) + tag;
      const qint64 r = holder(field, stored);
      SCOPED_TRACE((field + ": " + stored + " for " + typed).toStdString());
      EXPECT_EQ(Find(field, typed), Ids{r});
      // With a single term, requiring all terms or any of them must come to the same answer.
      EXPECT_EQ(Find(field, typed, true), Ids{r});
      if (field == "SurnameList") {
        // Whole entries only: a part of one, or a pattern, finds nobody.
        EXPECT_EQ(Find(field, typed.chopped(1)), Ids{});
        EXPECT_EQ(Find(field, typed + "%"), Ids{});
      } else {
        EXPECT_EQ(Find(field, typed.left(3) + "%" + tag), Ids{r}) << "the user's own pattern";
        // The stored value ends with the tag, so a pattern that has to end with the first three
        // letters cannot fit.
        EXPECT_EQ(Find(field, "%" + typed.left(3)), Ids{}) << "anchored at the end";
        // The underscore must stand for one character, not one byte: the first letter takes two
        // bytes in UTF-8.
        EXPECT_EQ(Find(field, "_" + typed.mid(1)), Ids{r}) << "one character for the capital";
      }
    }
  }
  // The family group the search window lists, and one letter case apart.
  const qint64 a = holder("FamilyGroup", QString::fromUtf8("Öberg-Åkesson"));
  const qint64 b = holder("FamilyGroup", QString::fromUtf8("ÖBERG-ÅKESSON"));
  holder("FamilyGroup", QString::fromUtf8("Berg-Åkesson"));
  // The two spellings differ in case alone and are both found. The third group has no leading "Ö"
  // and is not.
  EXPECT_EQ(Find("FamilyGroup", QString::fromUtf8("öberg-åkesson")), (Ids{a, b}));
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST_F(SearchTest, SelectionRowsAreTheProfilesHitsWithoutQuotes) {
  const qint64 obrien = Person("Mary OBrien");
  Person("Mary OBrien", QString(), 1, false);  // not linked: not listed
  std::vector<RelativePageData::ResultRow> rows;
  // The typed apostrophe is taken out before the comparison, which is how O'Brien finds the stored
  // "Mary OBrien".
  ASSERT_TRUE(SearchMethods::SearchSelectionRows(App().Main().CurrentProfile(), "RelativeName", "O'Brien", rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].relativeId, obrien);
  EXPECT_EQ(rows[0].name, "Mary OBrien");
  EXPECT_EQ(rows[0].profileId, profile);
  app.AppLoaded = false;
  // While the application is not loaded the call reports false and also empties the vector, so the
  // row of the earlier search does not remain in it.
  EXPECT_FALSE(SearchMethods::SearchSelectionRows(App().Main().CurrentProfile(), "RelativeName", "Mary", rows));
  EXPECT_TRUE(rows.empty());
}

TEST_F(SearchTest, ReplaceAllChangesEveryOccurrenceInOneTransaction) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  const qint64 a = Person("A", "Smith;Smithson");
  const qint64 b = Person("B", "SMITH");
  // This person now has two ProfileToRelative rows, one for each profile, which is what the row
  // count of the Family Group replacement relies on.
  Link(other, a);
  Db()->Execute("UPDATE ProfileToRelative SET FamilyGroup = 'smith-x' WHERE RelativeId = ?", {a});
  // Reads the first row without checking that there is one, so it has to be called with an
  // existing id.
  auto surnames = [&](qint64 id) {
    return Db()->Select("SELECT SurnameList FROM Relatives WHERE Id = ?", {id})->ColumnAt(0).StringValue();
  };
  // The field is given by its caption, whose letter case does not matter: "surname" works like
  // "Surname" further down.
  auto r = SearchMethods::ReplaceAllValues({a, b}, "surname", "smith", "Smyth");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.rowsChanged, 2);
  EXPECT_EQ(surnames(a), "Smyth;Smithson");  // whole entries only
  EXPECT_EQ(surnames(b), "Smyth");

  r = SearchMethods::ReplaceAllValues({a}, "Family Group", "SMITH", "Jones");
  // The count is of rows, not of relatives: one relative with two profiles gives 2. Unlike a
  // surname, a family group is replaced inside the value, so "smith-x" becomes "Jones-x".
  EXPECT_EQ(r.rowsChanged, 2);  // every profile's row
  EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE FamilyGroup = 'Jones-x'"), 2);

  EXPECT_EQ(SearchMethods::ReplaceAllValues({a}, "Surname", "%", "x").rowsChanged, 0);  // taken literally
  // An unknown caption or an empty search text changes nothing and counts 0.
  EXPECT_EQ(SearchMethods::ReplaceAllValues({a}, "No Such Caption", "S", "x").rowsChanged, 0);
  EXPECT_EQ(SearchMethods::ReplaceAllValues({a}, "Surname", "", "x").rowsChanged, 0);

  // A failure part-way changes nothing and is reported.
  ASSERT_TRUE(Db()->Execute("CREATE TRIGGER nob BEFORE UPDATE ON Relatives WHEN OLD.Id = " + QString::number(b) +
                            " BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
  // The trigger refuses the row of b alone. The row of a could have been changed on its own, so
  // its unchanged value shows that both are handled as one transaction.
  r = SearchMethods::ReplaceAllValues({a, b}, "Surname", "smyth", "Smith");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.rowsChanged, 0);
  EXPECT_EQ(surnames(a), "Smyth;Smithson");  // whole entries only
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("ReplaceAllValues Database Error: "));
  EXPECT_TRUE(messages->Texts().last().contains("row refused"));
}

TEST_F(SearchTest, AnUnderscoreFindsAnyOneCharacterAndReplaceAllMatchesItLiterally) {
  const qint64 underscore = Person("a_b");
  const qint64 axb = Person("axb");
  const qint64 slash = Person("c\\d");
  // Together with "c\d" this tests the backslash: taken as an escape character, it would make the
  // term match "cd" instead.
  Person("cd");
  // Has nothing between the two letters, so "a_b" must pass over it, while "a%b" accepts it.
  const qint64 ab = Person("ab");
  EXPECT_EQ(Find("RelativeName", "a_b"), (Ids{underscore, axb}));  // exactly one character
  EXPECT_EQ(Find("RelativeName", "c\\d"), Ids{slash});
  // A pattern of the user's own keeps "%" as its wildcard.
  EXPECT_EQ(Find("RelativeName", "a%b"), (Ids{underscore, axb, ab}));

  // Replace All changes only the names that hold the text itself.
  const auto r = SearchMethods::ReplaceAllValues({underscore, axb}, "Relative Name", "a_b", "A B");
  EXPECT_TRUE(r.ok);
  // Both names passed in are hits of the search for "a_b", but one alone contains that text, so
  // "axb" is left as it is.
  EXPECT_EQ(r.rowsChanged, 1);
  EXPECT_EQ(Count("SELECT count(*) FROM Relatives WHERE RelativeName IN ('A B', 'axb')"), 2);
}

TEST_F(SearchTest, SurnameReplaceChangesWholeEntriesOnly) {
  const qint64 a = Person("A", "Hill;Churchill");
  // Mixed case, both separator styles and a longer name that begins alike. The result is "Hall |
  // Hillman|Hall": both entries change, while the blanks, the bars and Hillman stay.
  const qint64 b = Person("B", "hill | Hillman|HILL");
  auto surnames = [&](qint64 id) {
    return Db()->Select("SELECT SurnameList FROM Relatives WHERE Id = ?", {id})->ColumnAt(0).StringValue();
  };
  const Ids found = Find("SurnameList", "Hill", true);
  // Churchill alone would not make the first person a hit; the entry "Hill" does.
  EXPECT_EQ(found, (Ids{a, b}));
  EXPECT_TRUE(SearchMethods::ReplaceAllValues(found, "Surname", "Hill", "Hall").ok);
  EXPECT_EQ(surnames(a), "Hall;Churchill");
  // The new text is written as given, whatever the letter case of the entry it replaces.
  EXPECT_EQ(surnames(b), "Hall | Hillman|Hall");
  // An empty replacement removes the entry with its separator.
  EXPECT_EQ(SearchMethods::ReplaceSurnameEntries("Hall;Churchill;Hall", "hall", ""), "Churchill");
}

TEST_F(SearchTest, ProfileLimitedReplaceChangesOnlyThatProfilesRows) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  const qint64 r = Person("Plain");
  Link(other, r);
  // No profile in the condition, so the rows of both profiles get the same note.
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'via Ross line' WHERE RelativeId = ?", {r});
  // The rows come in order of profile id, so the first note belongs to the current profile, which
  // was made first.
  auto notes = [&] {
    QStringList out;
    RowSetPtr rs = Db()->Select("SELECT MRCANote FROM ProfileToRelative WHERE RelativeId = ? ORDER BY ProfileId", {r});
    for (int i = 0; i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
    return out;
  };
  EXPECT_TRUE(SearchMethods::ReplaceAllValues({r}, "MRCA Note", "ross", "Rose", profile).ok);
  EXPECT_EQ(notes(), (QStringList{"via Rose line", "via Ross line"}));
  // Without a profile id the replacement covers every profile's row. The first note no longer
  // contains "ross", so just the second one changes.
  EXPECT_TRUE(SearchMethods::ReplaceAllValues({r}, "MRCA Note", "ross", "Rose").ok);
  EXPECT_EQ(notes(), (QStringList{"via Rose line", "via Rose line"}));
}

// A few relatives are read through the index, many in one pass over the
// table: both change the listed relatives' rows only, and with a profile
// only that profile's.
TEST_F(SearchTest, ReplaceOfFewOrManyRelativesChangesTheSameRows) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  Ids people;
  for (int i = 0; i < 30; ++i) {
    people.push_back(Person(QString("Ross %1").arg(i)));
    // Each person has a row in both profiles, so a replacement that spills over from one profile
    // to the other shows in the counts.
    Link(other, people.back());
  }
  Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'via Ross line'");
  const QString unlisted = "SELECT count(*) FROM ProfileToRelative WHERE MRCANote = 'via Ross line' AND RelativeId = ";
  // 1 and 20 of the 30 people, chosen to fall on either side of the switch between the two ways of
  // reading.
  for (const size_t listed : {size_t(1), size_t(20)}) {
    SCOPED_TRACE(listed);
    // The round before left "Rose" in some notes and names, so both are reset; otherwise the
    // second round would count too few changes.
    Db()->Execute("UPDATE ProfileToRelative SET MRCANote = 'via Ross line'");
    Db()->Execute("UPDATE Relatives SET RelativeName = 'Ross ' || Id");
    const Ids ids(people.begin(), people.begin() + static_cast<std::ptrdiff_t>(listed));
    auto r = SearchMethods::ReplaceAllValues(ids, "MRCA Note", "ROSS", "Rose", profile);
    EXPECT_EQ(r.rowsChanged, static_cast<int>(listed));
    EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE MRCANote = 'via Rose line' AND ProfileId = " +
                    QString::number(profile)),
              static_cast<int>(listed));
    r = SearchMethods::ReplaceAllValues(ids, "MRCA Note", "ross", "Rose");
    // The current profile's notes already say "Rose", so as many rows as there are listed people
    // are left to change.
    EXPECT_EQ(r.rowsChanged, static_cast<int>(listed));  // the other profile's rows
    EXPECT_EQ(Count("SELECT count(*) FROM ProfileToRelative WHERE MRCANote = 'via Rose line'"),
              2 * static_cast<int>(listed));
    // people[listed] is the first person not on the list, and both of their rows must still hold
    // the old note.
    EXPECT_EQ(Count(unlisted + QString::number(people[listed])), 2);
    EXPECT_EQ(SearchMethods::ReplaceAllValues(ids, "Relative Name", "ross", "Rose").rowsChanged,
              static_cast<int>(listed));
    EXPECT_EQ(Count("SELECT count(*) FROM Relatives WHERE RelativeName LIKE 'Rose %'"), static_cast<int>(listed));
  }
}

TEST_F(SearchTest, AdvancedSearchCombinesCriteriaInOrder) {
  const qint64 smithOnly = Person("John Smith", "Brown");
  const qint64 jonesOnly = Person("Ann Lee", "Jones");
  const qint64 both = Person("Mary Smith", "Jones;Brown");
  Person("Bob Other", "White");
  // A criterion is known by its position: index 0 is searched in the names and index 2 in the
  // surnames. Positions left empty set no condition.
  auto texts = [](std::initializer_list<std::pair<int, QString>> filled) {
    QStringList t;
    for (int i = 0; i < SearchMethods::AdvancedCriteriaCount; ++i) t << QString();
    for (const auto& [index, text] : filled) t[index] = text;
    return t;
  };
  const QStringList namesAndSurnames = texts({{0, "smith"}, {2, "Jones"}});
  // Any: the hits of both fields are joined, and the person found by both is listed once.
  EXPECT_EQ(SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), namesAndSurnames, false, false),
            (Ids{smithOnly, jonesOnly, both}));
  // All: someone must match in each filled field, so a Smith without the surname Jones drops out,
  // and so does a Jones not named Smith.
  EXPECT_EQ(SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), namesAndSurnames, true, false), Ids{both});
  // All: a first criterion finding nobody leaves nobody, whatever follows.
  EXPECT_EQ(
      SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({{0, "zzz"}, {2, "Jones"}}), true, false),
      Ids{});
  // A field's own values follow the same choice.
  EXPECT_EQ(SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({{2, "Jones;Brown"}}), true, false),
            Ids{both});
  // The two values of one field follow the same switch as the fields do: both surnames were needed
  // above, either one is enough here.
  EXPECT_EQ(SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({{2, "Jones;Brown"}}), false, false),
            (Ids{smithOnly, jonesOnly, both}));
  // With no criterion filled in the result is nobody, not everybody.
  EXPECT_EQ(SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({}), true, false), Ids{});
}

}  // namespace

namespace {

// The scan of a search, a few ids per window; its hits and its windows.
std::pair<Ids, int> Scanned(const QString& field, const QString& text, bool segments, size_t width) {
  SearchMethods::SearchScan scan(App().Main().CurrentProfile(), field, text, segments);
  // Set before Finish(), which runs the scan through to its end.
  scan.SetWidth(width, width);
  scan.Finish();
  EXPECT_TRUE(scan.Done());
  return {scan.Found(), scan.Windows()};
}

}  // namespace

TEST_F(SearchTest, AScanInSmallWindowsFindsWhatTheWholeSearchFinds) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  std::vector<qint64> people;
  // The remainders by 2, 3, 4 and 5 drift against each other, so surnames, names, links and
  // sources meet in many combinations instead of always occurring together.
  for (int i = 0; i < 30; ++i) {
    const bool linked = i % 4 != 3;
    const qint64 id =
        Person(QStringLiteral("Person %1 %2").arg(i).arg(i % 3 ? "Smith" : "Jones"),
               i % 2 ? QStringLiteral("Smith; Brown") : QStringLiteral("Brown"), i % 5 == 0 ? 4 : 1, linked);
    if (i % 3 == 0) Link(other, id);
    people.push_back(id);
    Add("RelativeNotes", DatabaseRow().Set("RelativeId", id).Set("ResearchNotes", i % 2 ? "wrote" : "called"));
    const qint64 m = Segment(own, id, 1, 1 + i, 10 + i);
    if (linked) SegmentLink(profile, m, id, "M", i % 3 ? "Red" : "Blue");
    Db()->Execute("UPDATE ProfileToRelative SET MRCANote = ? WHERE RelativeId = ?", {i % 2 ? "reunion" : "letter", id});
  }
  // A gap in the ids, as deletions leave.
  Db()->Execute("DELETE FROM Relatives WHERE Id BETWEEN ? AND ?", {people[10], people[14]});
  struct Case {
    const char* field;
    const char* text;
    bool profileOnly, segments;
  } cases[] = {
      {"RelativeName", "smith", true, false},
      {"RelativeName", "smith", false, false},
      {"RelativeName", "smith", true, true},
      {"RelativeName", "person;smith", true, false},
      {"RelativeName", "smith;jones", true, false},
      {"SurnameList", "smith", true, false},
      {"SurnameList", "brown;smith", false, true},
      {"RelativeNotes", "wrote", true, false},
      {"GroupName", "red", true, false},
      {"GroupName", "re", false, false},
      {"MRCANote", "reunion", true, false},
      {"MRCANote", "reunion", false, false},
      {"RelativeName", "nobody", true, false},
      {"RelativeName", "", true, false},
      {"Status", "1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 \"%2\" profile %3 segments %4")
                     .arg(c.field, c.text)
                     .arg(c.profileOnly)
                     .arg(c.segments)
                     .toStdString());
    app.Options->ProfileSpecificSearch = c.profileOnly;
    // Requires all terms, since that is how the scan of a single field combines them.
    // "smith;jones" therefore finds nobody, as each name holds one of the two, and the scan must
    // agree on that as well.
    const Ids whole = Find(c.field, c.text, true, c.segments);
    // One id a window, a few, and a width so large that a single window covers all the people
    // here.
    for (size_t width : {size_t{1}, size_t{3}, size_t{1} << 30}) {
      const auto [found, windows] = Scanned(c.field, c.text, c.segments, width);
      EXPECT_EQ(found, whole) << "width " << width;
      // Proves that the narrow scan really went in many steps. An empty text and a field that is
      // not searchable are left out of this check.
      if (width == 1 && !QByteArray(c.text).isEmpty() && QByteArray(c.field) != "Status") EXPECT_GT(windows, 20);
    }
  }
  // Guards the loop above, where comparing one empty result with another would also pass.
  EXPECT_FALSE(Find("RelativeName", "smith", true).empty());
  EXPECT_TRUE(messages->Texts().isEmpty());

  // A scan that cannot read says so once and ends.
  app.Options->ProfileSpecificSearch = true;
  ASSERT_TRUE(Db()->Execute("ALTER TABLE RelativeNotes RENAME TO NotesGone"));
  SearchMethods::SearchScan scan(App().Main().CurrentProfile(), "RelativeNotes", "wrote", false);
  // At one id a window, a failure reported for each window would give many messages. The single
  // one expected shows that the scan stops at the first.
  scan.SetWidth(1, 1);
  scan.Finish();
  EXPECT_TRUE(scan.Done());
  EXPECT_TRUE(scan.Found().empty());
  EXPECT_EQ(messages->Texts().size(), 1);
}

// The advanced search scanned a window of ids at a time finds what the
// whole search finds, field by field in the same order; the ids come out
// a part at a time in that order.
TEST_F(SearchTest, AnAdvancedScanInSmallWindowsFindsWhatTheWholeAdvancedSearchFinds) {
  qint64 own2 = 0;
  const qint64 other = MakeProfile("CD", &own2);
  std::vector<qint64> people;
  for (int i = 0; i < 40; ++i) {
    const qint64 id =
        Person(QStringLiteral("Person %1 %2").arg(i).arg(i % 3 ? "Smith" : "Jones"),
               i % 2 ? QStringLiteral("Jones; Brown") : QStringLiteral("Brown"), i % 5 == 0 ? 4 : 1, i % 4 != 3);
    if (i % 3 == 0) Link(other, id);
    people.push_back(id);
    if (i % 4 == 0) Add("RelativeNotes", DatabaseRow().Set("RelativeId", id).Set("ResearchNotes", "wrote"));
    const qint64 m = Segment(own, id, 1, 1 + i, 10 + i);
    if (i % 4 != 3) SegmentLink(profile, m, id, "M", i % 3 ? "Red" : "Blue");
  }
  // A gap in the ids, as deletions leave; notes of relatives past the last.
  Db()->Execute("DELETE FROM Relatives WHERE Id BETWEEN ? AND ?", {people[10], people[14]});
  // No person has this id, so the note lies beyond the last one. The scan and the whole search
  // must still give the same ids for the cases on notes.
  Add("RelativeNotes", DatabaseRow().Set("RelativeId", people.back() + 50).Set("ResearchNotes", "wrote"));
  auto texts = [](std::initializer_list<std::pair<int, QString>> filled) {
    QStringList t;
    for (int i = 0; i < SearchMethods::AdvancedCriteriaCount; ++i) t << QString();
    for (const auto& [index, text] : filled) t[index] = text;
    return t;
  };
  // The criteria are stored by position, so the case that lists index 2 before index 0 describes
  // the same kind of search as the others.
  struct Case {
    QStringList texts;
    bool all, profileOnly, segments;
  } cases[] = {
      {texts({{0, "smith"}}), true, true, false},
      {texts({{0, "smith"}, {2, "Jones"}}), true, true, false},
      {texts({{0, "smith"}, {2, "Jones"}}), false, true, false},
      {texts({{0, "smith"}, {2, "Jones"}}), false, false, true},
      {texts({{0, "zzz"}, {2, "Jones"}}), true, true, false},
      {texts({{0, "zzz"}, {2, "Jones"}}), false, true, false},
      {texts({{6, "wrote"}, {8, "red"}}), true, false, false},
      {texts({{6, "wrote"}, {8, "blue"}}), false, false, false},
      {texts({{2, "Jones;Brown"}, {0, "person"}}), true, true, true},
      {texts({}), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 all %2 profile %3 segments %4")
                     .arg(c.texts.join('|'))
                     .arg(c.all)
                     .arg(c.profileOnly)
                     .arg(c.segments)
                     .toStdString());
    app.Options->ProfileSpecificSearch = c.profileOnly;
    // Worked out once for each case, after the option is set, and then compared with all three
    // widths, including the order of the ids.
    const Ids whole = SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), c.texts, c.all, c.segments);
    for (size_t width : {size_t{1}, size_t{3}, size_t{1} << 30}) {
      SearchMethods::SearchScan scan(App().Main().CurrentProfile(), c.texts, c.all, c.segments);
      scan.SetWidth(width, width);
      scan.Finish();
      EXPECT_TRUE(scan.Done());
      EXPECT_EQ(scan.Found(), whole) << "width " << width;
    }
  }
  app.Options->ProfileSpecificSearch = false;
  // The cases above could agree on empty lists; this makes sure that the search used below has
  // hits.
  ASSERT_FALSE(
      SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({{0, "smith"}}), true, false).empty());

  // Taken a few at a time, the ids are the whole scan's, in its order,
  // while windows are scanned only as the parts need them.
  const Ids whole = SearchMethods::AdvancedSearch(App().Main().CurrentProfile(), texts({{0, "smith"}}), true, false);
  // Shared, because the parts object works through the scan while the test still asks it whether
  // it is done.
  auto scan =
      std::make_shared<SearchMethods::SearchScan>(App().Main().CurrentProfile(), texts({{0, "smith"}}), true, false);
  // The narrowest windows, so that one part needs several of them and the scan cannot finish by
  // accident during the first take.
  scan->SetWidth(1, 1);
  SearchMethods::SearchIdParts parts(scan, {});
  Ids taken;
  int takes = 0;
  while (!parts.Done()) {
    const Ids part = parts.Take(4, qint64{1} << 40);
    // A part may be smaller than asked for, but not larger.
    EXPECT_LE(part.size(), 4u);
    taken.insert(taken.end(), part.begin(), part.end());
    // After four ids at most the scan must still have windows left; reading everything up front
    // would fail here.
    if (++takes == 1) EXPECT_FALSE(scan->Done());
    // Ends the test if Take() stops making progress, where the loop would otherwise run forever.
    ASSERT_LT(takes, 1000);
  }
  EXPECT_EQ(taken, whole);
  // The parts report being done once the scan behind them has ended, so no hits are left behind in
  // it.
  EXPECT_TRUE(scan->Done());
  // Ids already known come in parts the same way.
  SearchMethods::SearchIdParts known(nullptr, whole);
  Ids again;
  while (!known.Done()) {
    const Ids part = known.Take(5, 0);
    again.insert(again.end(), part.begin(), part.end());
  }
  // Joining the parts gives back the list unchanged, with no id lost or doubled where two parts
  // meet.
  EXPECT_EQ(again, whole);
  EXPECT_TRUE(messages->Texts().isEmpty());
}
