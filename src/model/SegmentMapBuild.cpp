// The steps of a segment map's rebuild (model/SegmentMapBuild.h): the read
// of the profile's confirmed links, their join into blocks, the comparison
// with the stored map's digest and the write of a map that changed.
#include "model/SegmentMapBuild.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <tuple>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"

// Rebuilds one profile's blocks in a fixed order: Prepare, ReadLinks until Done, Build, Compare
// and, if the stored map is stale, Write. ReadLinks fills links_ and unconfirm_, Build turns the
// links into blocks_ and digest_, and Compare and Write only read these, so either one called
// before Build would work on an empty map. Write stops at the first statement that fails and
// leaves the rollback to its caller.
bool MapBuild::Prepare(Database& db) {
  q_ = db.Prepare(QStringLiteral(
      "SELECT ProfileToMatches.Id, ProfileToMatches.isConfirmed, ProfileToMatches.GroupName, "
      "ProfileToMatches.Side, Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.RelativeId1, "
      "Matches.RelativeId2 FROM ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id "
      // Two ranges of the (ProfileId, isConfirmed) index rather than a scan of the profile's links.
      "WHERE ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR "
      "ProfileToMatches.isConfirmed < 0)"));
  return q_.IsValid() && q_.BindAll({profile_->Id});
}

MapBuild::Read MapBuild::ReadLinks(size_t n) {
  const qint64 own = profile_->RelativeId;
  for (size_t i = 0; i < n; ++i) {
    if (!q_.Next()) {
      // Next is false both at the end and on an error; without this test a broken read would pass
      // for a complete one.
      if (q_.Failed()) return Read::Failed;
      // Dropping the statement ends the read before Done is reported, so it is not still open when
      // the map is written.
      q_ = Statement();
      linksRead_ = true;
      return Read::Done;
    }
    if (!FieldValue(q_.ColumnValue(1)).BooleanValue()) continue;
    const QString group = q_.Text(2).trimmed();
    if (group.isEmpty()) {
      // A confirmed link without a group joins no block. Its id is kept so that Write can set
      // isConfirmed to 0.
      unconfirm_.push_back(q_.Int(0));
      continue;
    }
    const QString side = q_.Text(3).trimmed();
    if (side.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0 &&
        side.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0)
      continue;
    Link l;
    // The null flags let the sort tell a missing position from a real 0.
    l.chrNull = q_.ColumnValue(4).isNull();
    l.startNull = q_.ColumnValue(5).isNull();
    l.endNull = q_.ColumnValue(6).isNull();
    l.chr = q_.Int(4);
    l.start = q_.Double(5);
    l.end = q_.Double(6);
    const qint64 r1 = q_.Int(7), r2 = q_.Int(8);
    // The profile's own relative may stand on either side of the match; the other one is the
    // block's relative.
    l.relative = QString::number(r1 == own ? r2 : r1);
    l.side = side;
    l.group = group;
    links_.push_back(std::move(l));
  }
  return Read::More;
}

void MapBuild::Build() {
  auto key = [](const Link& l) {
    return std::make_tuple(!l.chrNull, l.chrNull ? 0 : l.chr, !l.startNull, l.startNull ? 0.0 : l.start, !l.endNull,
                           l.endNull ? 0.0 : l.end);
  };
  std::stable_sort(links_.begin(), links_.end(), [&](const Link& a, const Link& b) { return key(a) < key(b); });
  QHash<QString, std::vector<size_t>> byGroup;  // chr + lower group -> blocks
  for (const Link& l : links_) {
    auto& list = byGroup[QString::number(l.chr) + '|' + l.group.toLower()];
    bool merged = false;
    for (size_t index : list) {
      Block& b = blocks_[index];
      // Strict on both sides: 10 to 20 and 15 to 30 join as 10 to 30, but 10 to 20 and 20 to 30
      // stay two blocks.
      if (b.start < l.end && b.end > l.start) {
        b.start = std::min(b.start, l.start);
        b.end = std::max(b.end, l.end);
        if (!b.ids.contains(l.relative)) b.ids.append(l.relative);
        merged = true;
        break;
      }
    }
    if (!merged) {
      // The size before the push is the new block's index. Indexes, unlike pointers, stay valid
      // when blocks_ grows and moves.
      list.push_back(blocks_.size());
      blocks_.push_back({l.side, l.group, l.chr, l.start, l.end, {l.relative}});
    }
  }
  // With the links gone, a repeated Build adds no block and takes the same digest. MapCheck needs
  // this: a build put back to wait goes through Build again in a later slice.
  links_ = {};
  // What the blocks are built from, in the order built: when the stored
  // map was built from the same and still holds its blocks, nothing is
  // written.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const Block& b : blocks_)
    hash.addData(QStringList({b.side, b.group, QString::number(b.chr), QString::number(b.start, 'g', 17),
                              QString::number(b.end, 'g', 17), b.ids.join(',')})
                     .join(QChar(0x1f))
                     .toUtf8()
                     .append('\x1e'));
  digest_ = QString::fromLatin1(hash.result().toHex());
}

MapBuild::Stored MapBuild::Compare(Database& db) const {
  // Only Write clears these confirmations, so it must run even when the blocks are unchanged.
  if (!unconfirm_.empty()) return Stored::Stale;
  const qint64 p = profile_->Id;
  RowSetPtr kept = db.Select(QStringLiteral("SELECT Digest, Blocks FROM SegmentMapDigests WHERE ProfileId = ?"), {p});
  if (!kept && db.LastFailed()) return Stored::Failed;
  if (!kept || kept->IsEmpty() || kept->ColumnAt(0).StringValue() != digest_ ||
      kept->ColumnAt(1).IntegerValue() != BlockCount())
    return Stored::Stale;
  RowSetPtr held = db.Select(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = ?"), {p});
  if (!held) return Stored::Failed;
  // The rows are counted too, since a matching digest does not show that the blocks are still
  // there: 5 recorded and 4 held is stale.
  return held->ColumnAt(0).IntegerValue() == BlockCount() ? Stored::Current : Stored::Stale;
}

bool MapBuild::Write(Database& db) const {
  const qint64 p = profile_->Id;
  if (!db.Execute(QStringLiteral("DELETE FROM Segments WHERE ProfileId = ?"), {p})) return false;
  Statement un = db.Prepare(QStringLiteral("UPDATE ProfileToMatches SET isConfirmed = 0 WHERE Id = ?"));
  if (!un.IsValid()) return false;
  for (qint64 id : unconfirm_) {
    un.Reset();
    if (!un.BindAll({id}) || !un.Execute()) return false;
  }
  Statement ins = db.Prepare(QStringLiteral(
      "INSERT INTO Segments (ProfileId, Side, Chr, StartPoint, EndPoint, GroupName, isConfirmed, RelativeIds) "
      "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"));
  if (!ins.IsValid()) return false;
  for (const Block& b : blocks_) {
    ins.Reset();
    if (!ins.BindAll({p, b.side, b.chr, b.start, b.end, b.group, b.ids.join(',')}) || !ins.Execute()) return false;
  }
  // Stored in the same transaction as the blocks, so the next Compare cannot find a digest whose
  // blocks were rolled back.
  return db.Execute(QStringLiteral("INSERT OR REPLACE INTO SegmentMapDigests (ProfileId, Digest, Blocks) "
                                   "VALUES (?, ?, ?)"),
                    {p, digest_, BlockCount()});
}

void MapBuild::SayRebuilt(bool wrote) const {
  // The query runs only when there are no blocks and nothing to unconfirm; a profile without links
  // sends no signal. The flag is true only if confirmations were cleared and committed.
  if (!blocks_.empty() || !unconfirm_.empty() ||
      GetData(QStringLiteral("SELECT Id FROM ProfileToMatches WHERE ProfileId = ? LIMIT 1"), {profile_->Id}))
    Q_EMIT App().Events().SegmentMapRebuilt(wrote && !unconfirm_.empty());
}
