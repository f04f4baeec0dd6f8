/*
 * Fills a synthetic project with ancestor entries and hands back the values the benchmarks look
 * up. The first profile's own entries are written first, then given places and group names. The
 * distinct surnames, places and groups read back from them form the pool that the documents,
 * relatives and associated groups draw on. Picks come from modulo arithmetic on loop counters, not
 * from random numbers.
 */
#include "support/AhnentafelFixture.h"

#include "core/Database.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"
#include "support/SyntheticAhnentafel.h"

namespace {

constexpr int kOwnEntries = AhnentafelFixture::kOwnEntries;
constexpr int kRelativeEntries = AhnentafelFixture::kRelativeEntries;
constexpr int kDocuments = 200;
constexpr int kAssociated = 1000;

// The column is spliced into the text because SQLite binds values, not identifiers, so pass a
// fixed column name. The <> '' test drops NULL as well as empty values, and a null row set gives
// an empty list.
QStringList Distinct(qint64 own, const QString& column) {
  QStringList out;
  RowSetPtr rs = Db()->Select(
      QStringLiteral("Select distinct %1 from Ahnentafels where RelativeId = ? and %1 <> ''").arg(column), {own});
  for (int i = 0; rs && i < rs->RowCount(); ++i) out << rs->At(i, 0).StringValue();
  return out;
}

}  // namespace

QString SharedGroup() { return QStringLiteral("Shared-Group"); }

// Needs at least one profile in info, and App().Main() must already supply the current profile the
// group calls take. Only the first profile's ahnentafel is cleared beforehand; the other rows are
// added to what the tables hold.
AhnentafelFixture PrepareAhnentafelFixture(const SyntheticInfo& info) {
  AhnentafelFixture f;
  Database& db = *Db();
  const qint64 profileId = info.Profiles[0].Id;
  const qint64 own = f.own = info.Profiles[0].RelativeId;
  const QString kShared = SharedGroup();
  QStringList& surnames = f.surnames;
  QStringList& places = f.places;
  QStringList& groups = f.groups;
  db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {own});
  AddSyntheticAhnentafel(own, kOwnEntries);
  db.Begin();
  static const char* kPlaces[] = {"Leeds, Yorkshire, England", "Boston, Suffolk, Massachusetts, USA", "springfield, il",
                                  "Cork, Ireland", "York, Yorkshire, England"};
  Statement place =
      db.Prepare(QStringLiteral("Update Ahnentafels set BirthPlace = ?, DeathPlace = ? where "
                                "RelativeId = ? and Seq = ?"));
  // The two indexes stay two apart modulo 5, so birth and death places always differ: Seq 1 gets
  // index 1, Boston, for birth and index 3, Cork, for death.
  for (int seq = 1; seq <= kOwnEntries; ++seq) {
    place.Reset();
    place.BindAll({QLatin1String(kPlaces[seq % 5]), QLatin1String(kPlaces[(seq + 2) % 5]), own, seq});
    place.Execute();
  }
  db.Commit();
  GroupMethods::AssignGroupNames(App().Main().CurrentProfile(), own);
  // These reads follow AssignGroupNames because groups comes from the GroupName column. The modulo
  // picks below need all three lists non-empty.
  surnames = Distinct(own, QStringLiteral("StdSurname"));
  places = Distinct(own, QStringLiteral("BirthPlace"));
  groups = Distinct(own, QStringLiteral("GroupName"));
  // In ahnentafel numbering 2 is the father and 3 the mother.
  f.maternal = GroupMethods::GetValidGroups(App().Main().CurrentProfile(), GroupMethods::toGrpName(own, 3));
  f.paternal = GroupMethods::GetValidGroups(App().Main().CurrentProfile(), GroupMethods::toGrpName(own, 2));

  db.Begin();
  for (int i = 0; i < kDocuments; ++i) {
    const QString g = groups[i % groups.size()];
    const qint64 n =
        db.AddRow(QStringLiteral("Narratives"),
                  DatabaseRow().Set(QStringLiteral("ProfileId"), profileId).Set(QStringLiteral("GroupName"), g));
    // Seq runs 1, 8, 15 and so on up to 1394, leaving gaps between documents.
    const qint64 w = db.AddRow(QStringLiteral("WorkingDocuments"), DatabaseRow()
                                                                       .Set(QStringLiteral("ProfileId"), profileId)
                                                                       .Set(QStringLiteral("Seq"), i * 7 + 1)
                                                                       .Set(QStringLiteral("GroupName"), g));
    // Links the two rows just added by their returned keys, so it has to come after both.
    db.AddRow(QStringLiteral("DocumentPointers"), DatabaseRow()
                                                      .Set(QStringLiteral("ProfileId"), profileId)
                                                      .Set(QStringLiteral("GroupName"), g)
                                                      .Set(QStringLiteral("WorkingKey"), w)
                                                      .Set(QStringLiteral("NarrativeKey"), n));
  }
  db.AddRow(QStringLiteral("Narratives"),
            DatabaseRow().Set(QStringLiteral("ProfileId"), profileId).Set(QStringLiteral("GroupName"), kShared));
  // 5,000 relatives (at scale 1) of 63 entries; about a fifth of their values are the profile's.
  Statement add =
      db.Prepare(QStringLiteral("Insert into Ahnentafels (RelativeId, Seq, Name, StdSurname, BirthPlace, "
                                "DeathPlace, GroupName) values (?, ?, ?, ?, ?, ?, ?)"));
  for (int r = 0; r < AhnentafelFixture::Relatives(); ++r) {
    const qint64 rel = info.Relatives[r];
    for (int seq = 1; seq <= kRelativeEntries; ++seq) {
      // For r = 1 and seq = 1 the sum is 2, so the entry is not shared; k is 132 and gives
      // Other35, Town43 and Oth49-Er.
      const bool shared = (r + seq) % 5 == 0;
      const int k = r * 131 + seq;
      add.Reset();
      add.BindAll({rel, seq, QStringLiteral("Rel%1 Person%2").arg(r).arg(seq),
                   shared ? surnames[k % surnames.size()] : QStringLiteral("Other%1").arg(k % 97),
                   shared ? places[k % places.size()] : QStringLiteral("Town%1, Shire, England").arg(k % 89), QString(),
                   seq == 2 ? kShared : (shared ? groups[k % groups.size()] : QStringLiteral("Oth%1-Er").arg(k % 83))});
      add.Execute();
    }
  }
  // Each of the 40 Mrca names is used 25 times.
  for (int i = 0; i < kAssociated; ++i)
    db.AddRow(QStringLiteral("AssociatedGroups"),
              DatabaseRow()
                  .Set(QStringLiteral("AssociatedGroup"), groups[i % groups.size()])
                  .Set(QStringLiteral("MRCAGroup"), QStringLiteral("Mrca%1-X").arg(i % 40)));
  // The other profiles' trees hold the shared group too, so sharing the
  // report writes a pointer for each of them.
  for (size_t p = 1; p < info.Profiles.size(); ++p)
    db.AddRow(QStringLiteral("Ahnentafels"), DatabaseRow()
                                                 .Set(QStringLiteral("RelativeId"), info.Profiles[p].RelativeId)
                                                 .Set(QStringLiteral("Seq"), 2)
                                                 .Set(QStringLiteral("Name"), QStringLiteral("Shared Father"))
                                                 .Set(QStringLiteral("GroupName"), kShared));
  db.Commit();
  f.relative = info.Relatives[7];
  return f;
}
