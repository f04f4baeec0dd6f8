// Rows equal in every column a list sorts by still come in one order, the
// order of their ids, whatever index the file has: each case stores two tied
// rows, the higher id first, and an index that would serve the sort with the
// ties the other way round.

#include <gtest/gtest.h>

#include <functional>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/AhnentafelRows.h"
#include "model/MapSegment.h"
#include "model/MatchMethods.h"
#include "model/NotesMethods.h"
#include "model/ProfilePageData.h"
#include "model/SourceMethods.h"

namespace {

// One list under test. read runs twice on the same rows, before and after the index statements,
// and must give expected both times.
struct TiedCase {
  const char* list;
  std::vector<const char*> rows;      // written in this order
  const char* index;                  // statements parted by "; "
  std::function<QStringList()> read;  // the shown rows' ids
  QStringList expected;
};

// The column need not be the row's own id. The segments case reads ProfileId, where profile 1
// stands for link 51 and profile 2 for link 52. A failed select gives an empty list, which then
// fails the comparison.
QStringList Ids(const RowSetPtr& rs, const QString& column) {
  QStringList out;
  for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, rs->ColumnIndex(column)).StringValue();
  return out;
}

// SQLite keeps equal keys of an index in rising row id, so reading the index backwards returns
// ties from the highest id down. With ProfileOrder DESC, a sort by rising ProfileOrder can be
// served backwards and would give 12 before 11 unless the query also sorts by id. Where a case
// drops indexes first, it leaves the planner fewer others to choose instead.
std::vector<TiedCase> Cases() {
  return {
      {"profiles",
       {"INSERT INTO Profiles (Id, Name, ProfileOrder) VALUES (12, 'B', 1)",
        "INSERT INTO Profiles (Id, Name, ProfileOrder) VALUES (11, 'A', 1)"},
       "CREATE INDEX tie ON Profiles (ProfileOrder DESC)",
       [] {
         QStringList out;
         // The result is kept in a variable because the loop refers into it; a temporary would be
         // gone before the first turn.
         const auto listed = ProfilePageData::ProfileList();
         for (const auto& p : listed.value()) out << QString::number(p.id);
         // A second list of the same profiles is appended, so expected holds the pair of ids
         // twice.
         for (const auto& p : ProfileSelection::ProfileNames(nullptr)) out << QString::number(p.Id);
         return out;
       },
       {"11", "12", "11", "12"}},
      {"import history",
       {"INSERT INTO Profiles (Id, Name) VALUES (1, 'A')",
        "INSERT INTO ImportList (Id, ProfileId, TemplateName, ImportDate) VALUES (22, 1, 'y', '2024-01-02')",
        "INSERT INTO ImportList (Id, ProfileId, TemplateName, ImportDate) VALUES (21, 1, 'x', '2024-01-02')"},
       "CREATE INDEX tie ON ImportList (ProfileId, ImportDate)",
       [] {
         QStringList out;
         for (const auto& e : ProfilePageData::ImportHistory(1)) out << QString::number(e.id);
         return out;
       },
       {"21", "22"}},
      {"research notes",
       {"INSERT INTO RelativeNotes (Id, RelativeId, DateCreated, DateUpdated, ResearchNotes) VALUES (32, 5, 'd', "
        "'d', 'second')",
        "INSERT INTO RelativeNotes (Id, RelativeId, DateCreated, DateUpdated, ResearchNotes) VALUES (31, 5, 'd', "
        "'d', 'first')"},
       "CREATE INDEX tie ON RelativeNotes (RelativeId, DateCreated DESC, DateUpdated DESC)",
       [] {
         QStringList out;
         // Pages count from 1. Each call fetches one note, so the two calls must agree on the
         // order, or one note could show twice and the other not at all.
         for (qint64 page : {1, 2}) out << QString::number(NotesMethods::PageAt(5, page)->Id);
         return out;
       },
       {"31", "32"}},
      {"ahnentafel",
       {"INSERT INTO Relatives (Id, RelativeName) VALUES (5, 'R')",
        "INSERT INTO Ahnentafels (Id, RelativeId, Seq, Name) VALUES (42, 5, 2, 'B')",
        "INSERT INTO Ahnentafels (Id, RelativeId, Seq, Name) VALUES (41, 5, 2, 'A')"},
       "CREATE INDEX tie ON Ahnentafels (RelativeId DESC, Seq DESC)",
       [] {
         AhnentafelRows::LoadContext ctx;
         // Only the relative is set; the rest of the context keeps its defaults. tag is the id of
         // the Ahnentafels row.
         ctx.relativeId = 5;
         QStringList out;
         for (const auto& r : AhnentafelRows::LoadRows(ctx)) out << QString::number(r.tag);
         return out;
       },
       {"41", "42"}},
      {"a relative's segments",
       {"INSERT INTO Relatives (Id, RelativeName) VALUES (4, 'Q'), (5, 'R')",
        "INSERT INTO Profiles (Id, Name, RelativeId) VALUES (1, 'A', 4), (2, 'B', 4)",
        "INSERT INTO Matches (Id, RelativeId1, RelativeId2, Chr, StartPoint, EndPoint) VALUES (7, 4, 5, 1, 10, 20)",
        "INSERT INTO ProfileToMatches (Id, ProfileId, RelativeId, MatchId) VALUES (52, 2, 5, 7)",
        "INSERT INTO ProfileToMatches (Id, ProfileId, RelativeId, MatchId) VALUES (51, 1, 5, 7)"},
       "DROP INDEX RtMIndex; CREATE INDEX tie ON ProfileToMatches (RelativeId, ProfileId DESC)",
       [] { return Ids(MatchMethods::ToMatches(5), QStringLiteral("ProfileId")); },
       {"1", "2"}},
      {"the segment map",
       {"INSERT INTO Segments (Id, ProfileId, Side, Chr, StartPoint, EndPoint, GroupName) VALUES (62, 1, 'P', 1, 5, "
        "9, 'Doe')",
        "INSERT INTO Segments (Id, ProfileId, Side, Chr, StartPoint, EndPoint, GroupName) VALUES (61, 1, 'p', 1, 5, "
        "9, 'Doe')"},
       "DROP INDEX ChrSegIdx; DROP INDEX SegGrpIdx; CREATE INDEX tie ON Segments (ProfileId, Id DESC)",
       [] {
         auto profile = std::make_shared<Profile>();
         // The id is all that ties this hand-made profile to the segments. Their sides are 'P' and
         // 'p', and 61 with the small letter must still come first, so letter case must not
         // decide: a plain byte comparison would put 'P' ahead.
         profile->Id = 1;
         QStringList out;
         for (qint64 id : MatchMethods::SelectMapSegments(profile, 0, false)) out << QString::number(id);
         return out;
       },
       {"61", "62"}},
      {"sources",
       {"INSERT INTO Sources (Id, SourceCode, SourceName) VALUES (92, 90, 'Same')",
        "INSERT INTO Sources (Id, SourceCode, SourceName) VALUES (91, 91, 'Same')"},
       "CREATE INDEX tie ON Sources (SourceName DESC)",
       [] {
         QStringList out;
         const auto sources = SourceMethods::GetSources();
         // The source codes run against the ids: row 92 has code 90 and row 91 has code 91. A
         // result of "90" would therefore show that the wrong row was taken as the first of the
         // name.
         for (const auto& s : sources.value())
           if (s->Name == QLatin1String("Same")) out << QString::number(s->SourceCode);
         return out;
       },
       {"91"}},  // a name listed twice is listed once, from its first row
  };
}

TEST(TiedRowsOrderTest, TiedRowsComeInIdOrderWhateverTheIndex) {
  for (const TiedCase& c : Cases()) {
    SCOPED_TRACE(c.list);
    // A new project for each case lets the cases reuse fixed ids and the index name tie without
    // clashing.
    TestProject project;
    Database& db = project.Db();
    for (const char* sql : c.rows) ASSERT_TRUE(db.Execute(QString::fromLatin1(sql))) << sql;
    EXPECT_EQ(c.read(), c.expected) << "without the index";
    // The text is cut at each "; ", so a statement in a case must not contain that pair of
    // characters itself.
    for (const QString& sql : QString::fromLatin1(c.index).split(QLatin1String("; ")))
      ASSERT_TRUE(db.Execute(sql)) << sql.toStdString();
    EXPECT_EQ(c.read(), c.expected) << "with " << c.index;
  }
}

}  // namespace
