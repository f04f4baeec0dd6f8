#include "model/MapSegment.h"

#include <QCryptographicHash>
#include <algorithm>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Profile.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"

namespace {

// The profile's own ahnentafel, read once for many blocks.
class ProfileAncestors {
 public:
  explicit ProfileAncestors(const std::shared_ptr<Profile>& p) {
    if (!p) return;
    profileId_ = p->Id;
    const qint64 own = ProfileMethods::GetProfileRelativeId(p->Id);
    if (own < 0) return;
    RowSetPtr rs = App().GetData(
        QStringLiteral("SELECT Seq, Name, GroupName FROM Ahnentafels WHERE RelativeId = ? ORDER BY Seq, Id"), {own});
    if (!rs) return;
    for (int i = 0; i < rs->RowCount(); ++i) {
      const qint64 seq = rs->At(i, 0).IntegerValue();
      if (!names_.contains(seq)) names_.insert(seq, rs->At(i, 1).StringValue());
      if (rs->At(i, 2).IsNull()) continue;  // NULL equals no group text
      const QString group = rs->At(i, 2).StringValue();
      if (!exact_.contains(group)) exact_.insert(group, seq);
      const QString lower = group.toLower();
      if (!lower_.contains(lower)) lower_.insert(lower, seq);
    }
  }
  // The generation of the group's entry (1 for the person); -1 when absent.
  qint64 Generation(const QString& group) const {
    const auto it = lower_.constFind(group.toLower());
    if (it == lower_.constEnd()) return -1;
    qint64 seq = it.value();
    if (seq % 2 != 0) seq -= 1;
    qint64 halvings = 0;
    while (seq > 1) {
      seq /= 2;
      ++halvings;
    }
    return halvings + 1;
  }
  // The Seq of the entry holding exactly that group; -1 when absent.
  qint64 Seq(const QString& group) const { return exact_.value(group, -1); }
  QString Name(qint64 seq) const { return names_.value(seq); }
  // The profile read; -1 for none.
  qint64 ProfileId() const { return profileId_; }

 private:
  qint64 profileId_ = -1;
  QHash<QString, qint64> lower_;
  QHash<QString, qint64> exact_;
  QHash<qint64, QString> names_;
};

QString OneDecimal(double v) { return QString::number(v, 'f', 1); }

// The Seq of the first entry of a profile's own ahnentafel holding exactly
// that group; -1 when there is none.
qint64 GroupSeq(const ProfileAncestors& current, qint64 profileId, const QString& group) {
  if (current.ProfileId() >= 0 && current.ProfileId() == profileId) return current.Seq(group);
  RowSetPtr rs = App().GetData(QStringLiteral("SELECT a.Seq FROM Profiles p JOIN Ahnentafels a ON a.RelativeId = "
                                              "p.RelativeId WHERE p.Id = ? AND a.GroupName = ? ORDER BY a.Seq, a.Id"),
                               {profileId, group});
  return rs ? rs->ColumnAt(0).IntegerValue() : -1;
}

}  // namespace

// ------------------------------------------------------------- MapSegment

void MapSegment::AddToDatabase(const std::shared_ptr<Profile>& p) {
  if (!p) return;
  Database* db = App().db.get();
  if (!db || !App().isConnected || App().isClosing) return;
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT Id, GroupName, StartPoint, EndPoint, RelativeIds FROM Segments WHERE ProfileId = ? "
                     "and Chr = ? ORDER BY Id"),
      {p->Id, Chr});
  if (!rs && db->LastFailed()) return;  // reported; a failed read is not an empty one
  const QString relative = QString::number(RelativeId);
  // The blocks no longer are what their links build: the next check rebuilds them.
  if (!db->Execute(QStringLiteral("DELETE FROM SegmentMapDigests WHERE ProfileId = ?"), {p->Id})) {
    FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
    return;
  }
  if (rs) {
    for (int i = 0; i < rs->RowCount(); ++i) {
      if (rs->At(i, 1).StringValue().compare(Grp, Qt::CaseInsensitive) != 0) continue;
      const double s = rs->At(i, 2).DoubleValue();
      const double e = rs->At(i, 3).DoubleValue();
      if (!(s < EndPoint && e > StartPoint)) continue;
      QStringList ids = rs->At(i, 4).StringValue().split(',');
      if (!ids.contains(relative)) ids.append(relative);
      if (!db->Execute(QStringLiteral("UPDATE Segments SET StartPoint = ?, EndPoint = ?, RelativeIds = ? WHERE Id = ?"),
                       {std::min(s, StartPoint), std::max(e, EndPoint), ids.join(','), rs->At(i, 0).IntegerValue()}))
        FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
      return;
    }
  }
  if (db->AddRow(QStringLiteral("Segments"), DatabaseRow()
                                                 .Set(QStringLiteral("ProfileId"), p->Id)
                                                 .Set(QStringLiteral("Side"), Side)
                                                 .Set(QStringLiteral("Chr"), Chr)
                                                 .Set(QStringLiteral("StartPoint"), StartPoint)
                                                 .Set(QStringLiteral("EndPoint"), EndPoint)
                                                 .Set(QStringLiteral("GroupName"), Grp)
                                                 .Set(QStringLiteral("isConfirmed"), isConfirmed)
                                                 .Set(QStringLiteral("RelativeIds"), relative)) < 0)
    FileMethods::myDatabaseException(QStringLiteral("MapSegment/AddToDatabase"), db->LastError(), false);
}

QColor MapSegment::SegmentColor(const std::shared_ptr<Profile>& profile) const {
  return colorWritten_ ? mSegmentColor : GroupMethods::toGroupColor(profile, Grp);
}

void MapSegment::GetMapSegment(const std::shared_ptr<Profile>& profile, qint64 id) {
  if (RowSetPtr rs = App().GetData(QStringLiteral("SELECT * FROM Segments WHERE Id = ?"), {id}))
    SetMapSegment(profile, *rs);
}

void MapSegment::GetMapFPRSegment(const std::shared_ptr<Profile>& profile, qint64 id) {
  if (RowSetPtr rs = App().GetData(QStringLiteral("SELECT * FROM Matches WHERE Id = ?"), {id}))
    SetFPRMapSegment(profile, *rs);
}

namespace {

// Rows of a table by id, read with bound ids in chunks that stay within
// the statement's parameter limit.
template <typename Visit>
void ForChunksById(const QString& selectPrefix, const std::vector<qint64>& ids, Visit visit) {
  constexpr size_t kChunk = 500;
  for (size_t at = 0; at < ids.size(); at += kChunk) {
    const size_t n = std::min(kChunk, ids.size() - at);
    Params params;
    QStringList marks;
    for (size_t i = 0; i < n; ++i) {
      params << ids[at + i];
      marks << QStringLiteral("?");
    }
    RowSetPtr rs =
        App().GetData(selectPrefix + QStringLiteral(" IN (") + marks.join(',') + QStringLiteral(")"), params);
    if (rs) visit(rs);
  }
}

template <typename Visit>
void ForRowsById(const QString& selectPrefix, const std::vector<qint64>& ids, Visit visit) {
  ForChunksById(selectPrefix, ids, [&](const RowSetPtr& rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) visit(*rs);
  });
}

std::vector<qint64> RelativeIdsOf(const RowSet& row) {
  std::vector<qint64> out;
  for (const QString& piece : row.Column(QStringLiteral("RelativeIds")).StringValue().split(','))
    out.push_back(piece.trimmed().toLongLong());
  return out;
}

QHash<qint64, QString> RelativeNames(const std::vector<qint64>& ids) {
  QHash<qint64, QString> names;
  std::vector<qint64> wanted(ids);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  ForRowsById(QStringLiteral("SELECT Id, RelativeName FROM Relatives WHERE Id"), wanted,
              [&](const RowSet& rs) { names.insert(rs.ColumnAt(0).IntegerValue(), rs.ColumnAt(1).StringValue()); });
  return names;
}

// The one definition of the fields a block takes from its Segments row.
void FillFromSegmentRow(MapSegment& m, const RowSet& row, const ProfileAncestors& ancestors,
                        const QHash<qint64, QString>& names) {
  m.Id = row.Column(QStringLiteral("Id")).IntegerValue();
  m.ProfileId = row.Column(QStringLiteral("ProfileId")).IntegerValue();
  m.Side = row.Column(QStringLiteral("Side")).StringValue();
  m.Chr = row.Column(QStringLiteral("Chr")).IntegerValue();
  m.StartPoint = row.Column(QStringLiteral("StartPoint")).DoubleValue();
  m.EndPoint = row.Column(QStringLiteral("EndPoint")).DoubleValue();
  m.isConfirmed = row.Column(QStringLiteral("isConfirmed")).BooleanValue();
  m.Grp = row.Column(QStringLiteral("GroupName")).StringValue();
  m.Generation = ancestors.Generation(m.Grp);

  m.rIds = RelativeIdsOf(row);
  m.Notes.clear();
  for (size_t i = 0; i < m.rIds.size(); ++i) {
    if (i > 0) m.Notes += App().CRLF;
    const auto it = names.constFind(m.rIds[i]);
    if (it != names.constEnd()) m.Notes += Utilities::ToPrivatizedRelativeName(m.rIds[i], it.value());
  }

  const qint64 seq = GroupSeq(ancestors, m.ProfileId, m.Grp);
  m.PaternalMRCA = seq < 0 ? QString() : ancestors.Name(2 * seq);
  m.MaternalMRCA = seq < 0 ? QString() : ancestors.Name(2 * seq + 1);
  m.ToolTipData = QStringLiteral("Chr ") + QString::number(m.Chr) + QStringLiteral(" - ") + OneDecimal(m.StartPoint) +
                  QStringLiteral(" to ") + OneDecimal(m.EndPoint) + QStringLiteral(":  ") + m.PaternalMRCA +
                  QStringLiteral(" and ") + m.MaternalMRCA;
  if (m.PaternalMRCA.isEmpty() || m.MaternalMRCA.isEmpty()) {
    const int at = m.ToolTipData.indexOf(QStringLiteral(" and "));
    if (at >= 0) m.ToolTipData.remove(at, 5);
  }
  if (!m.Grp.isEmpty()) m.ToolTipData += QStringLiteral(" [") + m.Grp + QStringLiteral("]");
}

}  // namespace

void MapSegment::SetMapSegment(const std::shared_ptr<Profile>& profile, const RowSet& row) {
  FillFromSegmentRow(*this, row, ProfileAncestors(profile), RelativeNames(RelativeIdsOf(row)));
}

std::vector<MapSegment> MapSegment::LoadMapSegments(const std::shared_ptr<Profile>& profile,
                                                    const std::vector<qint64>& ids) {
  std::vector<MapSegment> out;
  if (ids.empty()) return out;
  std::vector<qint64> wanted(ids);
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // The rows are kept whole so the names can be read in one pass before filling.
  std::vector<RowSetPtr> sets;
  std::vector<qint64> relatives;
  ForChunksById(QStringLiteral("SELECT * FROM Segments WHERE Id"), wanted, [&](const RowSetPtr& rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
      const std::vector<qint64> r = RelativeIdsOf(*rs);
      relatives.insert(relatives.end(), r.begin(), r.end());
    }
    sets.push_back(rs);
  });
  const ProfileAncestors ancestors(profile);
  const QHash<qint64, QString> names = RelativeNames(relatives);
  QHash<qint64, MapSegment> byId;
  for (const RowSetPtr& rs : sets) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
      MapSegment m;
      FillFromSegmentRow(m, *rs, ancestors, names);
      byId.insert(m.Id, m);
    }
  }
  out.reserve(ids.size());
  for (qint64 id : ids) {
    const auto it = byId.constFind(id);
    if (it != byId.constEnd()) out.push_back(it.value());
  }
  return out;
}

std::vector<MapSegment> MapSegment::LoadFPRSegments(const std::shared_ptr<Profile>& profile,
                                                    const std::vector<qint64>& ids) {
  QHash<qint64, MapSegment> byId;
  ForRowsById(QStringLiteral("SELECT * FROM Matches WHERE Id"), ids, [&](const RowSet& rs) {
    MapSegment m;
    m.SetFPRMapSegment(profile, rs);
    byId.insert(m.Id, m);
  });
  std::vector<MapSegment> out;
  for (qint64 id : ids) {
    const auto it = byId.constFind(id);
    if (it != byId.constEnd()) out.push_back(it.value());
  }
  return out;
}

void MapSegment::SetFPRMapSegment(const std::shared_ptr<Profile>& p, const RowSet& row) {
  Id = row.Column(QStringLiteral("Id")).IntegerValue();
  ProfileId = p ? p->Id : -1;
  Side = QStringLiteral("B");
  Chr = row.Column(QStringLiteral("Chr")).IntegerValue();
  StartPoint = row.Column(QStringLiteral("StartPoint")).DoubleValue();
  EndPoint = row.Column(QStringLiteral("EndPoint")).DoubleValue();
  Grp = QStringLiteral("False Positive Region");
  isConfirmed = true;
  isFalsePositive = true;
  SetSegmentColor(App().ColorDarkGray);
  Generation = 12;
  Notes = OneDecimal(StartPoint) + QStringLiteral(" to ") + OneDecimal(EndPoint) +
          QStringLiteral(": False Positive Region");
  ToolTipData = Notes;
}

// ------------------------------------------------------- rebuild, selection

namespace MatchMethods {

QString MapSegmentSortKey(const QString& side, qint64 generation, qint64 chr, double start, double end,
                          const QString& group) {
  // Fixed widths make text order agree with number order; a generation of
  // -1 is written with its sign before two digits.
  return side + QString::asprintf(generation < 0 ? "%03lld" : "%02lld", static_cast<long long>(generation)) +
         QString::asprintf("%02lld %05.1f %05.1f  ", static_cast<long long>(chr), start, end) + group;
}

bool AddSegments2DB(const std::shared_ptr<Profile>& profile) {
  if (!profile) {
    App().UpdateMapSegments = false;
    return false;
  }
  Database* db = App().db.get();
  if (!db || !App().isConnected || App().isClosing) return false;
  // A project that cannot be written shows the map it holds.
  if (App().ReadOnly) return false;
  const qint64 p = profile->Id;
  const qint64 own = profile->RelativeId;
  struct Block {
    QString side, group, lowerGroup;
    qint64 chr;
    double start, end;
    QStringList ids;
  };
  std::vector<Block> blocks;                    // in creation order
  QHash<QString, std::vector<size_t>> byGroup;  // chr + lower group -> blocks
  std::vector<qint64> unconfirm;
  bool linksRead = false;
  // The map page forgets its expanded side and group once the profile's
  // links have been read, whether the rebuild then succeeds or not.
  auto clearExpansion = [&] {
    if (!blocks.empty() || !unconfirm.empty() ||
        App().GetData(QStringLiteral("SELECT Id FROM ProfileToMatches WHERE ProfileId = ? LIMIT 1"), {p}))
      Q_EMIT App().Events().SegmentMapRebuilt();
  };
  auto fail = [&](const QString& context) {
    FileMethods::myDatabaseException(context, db->LastError(), false);
    if (linksRead) clearExpansion();
    return false;
  };

  {
    Statement q = db->Prepare(QStringLiteral(
        "SELECT ProfileToMatches.Id, ProfileToMatches.isConfirmed, ProfileToMatches.GroupName, ProfileToMatches.Side, "
        "Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.RelativeId1, Matches.RelativeId2 "
        "FROM ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id "
        // Two ranges of the (ProfileId, isConfirmed) index rather than a scan of the profile's links.
        "WHERE ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR ProfileToMatches.isConfirmed < "
        "0) "
        "ORDER BY Matches.Chr, Matches.StartPoint, Matches.EndPoint"));
    if (!q.IsValid() || !q.BindAll({p})) return fail(QStringLiteral("AddSegments2DB"));
    while (q.Next()) {
      if (!FieldValue(q.ColumnValue(1)).BooleanValue()) continue;
      const QString group = q.Text(2).trimmed();
      if (group.isEmpty()) {
        unconfirm.push_back(q.Int(0));
        continue;
      }
      const QString side = q.Text(3).trimmed();
      if (side.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0 &&
          side.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0)
        continue;
      const qint64 chr = q.Int(4);
      const double start = q.Double(5), end = q.Double(6);
      const qint64 r1 = q.Int(7), r2 = q.Int(8);
      const QString relative = QString::number(r1 == own ? r2 : r1);
      const QString lower = group.toLower();
      const QString key = QString::number(chr) + '|' + lower;
      auto& list = byGroup[key];
      bool merged = false;
      for (size_t index : list) {
        Block& b = blocks[index];
        if (b.start < end && b.end > start) {
          b.start = std::min(b.start, start);
          b.end = std::max(b.end, end);
          if (!b.ids.contains(relative)) b.ids.append(relative);
          merged = true;
          break;
        }
      }
      if (!merged) {
        list.push_back(blocks.size());
        blocks.push_back({side, group, lower, chr, start, end, {relative}});
      }
    }
    if (q.Failed()) return fail(QStringLiteral("AddSegments2DB"));
    linksRead = true;
  }

  // What the blocks are built from, in the order read: when the stored map
  // was built from the same and still holds its blocks, nothing is written.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (const Block& b : blocks)
    hash.addData(QStringList({b.side, b.group, QString::number(b.chr), QString::number(b.start, 'g', 17),
                              QString::number(b.end, 'g', 17), b.ids.join(',')})
                     .join(QChar(0x1f))
                     .toUtf8()
                     .append('\x1e'));
  const QString digest = QString::fromLatin1(hash.result().toHex());
  const qint64 blockCount = static_cast<qint64>(blocks.size());
  if (unconfirm.empty()) {
    RowSetPtr kept =
        db->Select(QStringLiteral("SELECT Digest, Blocks FROM SegmentMapDigests WHERE ProfileId = ?"), {p});
    if (!kept && db->LastFailed()) return fail(QStringLiteral("AddSegments2DB"));
    if (kept && !kept->IsEmpty() && kept->ColumnAt(0).StringValue() == digest &&
        kept->ColumnAt(1).IntegerValue() == blockCount) {
      RowSetPtr held = db->Select(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = ?"), {p});
      if (!held) return fail(QStringLiteral("AddSegments2DB"));
      if (held->ColumnAt(0).IntegerValue() == blockCount) {
        App().UpdateMapSegments = false;
        clearExpansion();
        return true;
      }
    }
  }

  Transaction t(*db);
  if (!t.IsActive()) return fail(QStringLiteral("AddSegments2DB"));
  if (!db->Execute(QStringLiteral("DELETE FROM Segments WHERE ProfileId = ?"), {p}))
    return fail(QStringLiteral("AddSegments2DB"));
  {
    Statement un = db->Prepare(QStringLiteral("UPDATE ProfileToMatches SET isConfirmed = 0 WHERE Id = ?"));
    if (!un.IsValid()) return fail(QStringLiteral("AddSegments2DB"));
    for (qint64 id : unconfirm) {
      un.Reset();
      if (!un.BindAll({id}) || !un.Execute()) return fail(QStringLiteral("AddSegments2DB"));
    }
    Statement ins = db->Prepare(QStringLiteral(
        "INSERT INTO Segments (ProfileId, Side, Chr, StartPoint, EndPoint, GroupName, isConfirmed, RelativeIds) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, ?)"));
    if (!ins.IsValid()) return fail(QStringLiteral("AddSegments2DB"));
    for (const Block& b : blocks) {
      ins.Reset();
      if (!ins.BindAll({p, b.side, b.chr, b.start, b.end, b.group, b.ids.join(',')}) || !ins.Execute())
        return fail(QStringLiteral("AddSegments2DB"));
    }
  }
  if (!db->Execute(QStringLiteral("INSERT OR REPLACE INTO SegmentMapDigests (ProfileId, Digest, Blocks) "
                                  "VALUES (?, ?, ?)"),
                   {p, digest, blockCount}))
    return fail(QStringLiteral("AddSegments2DB"));
  if (!t.Commit()) return fail(QStringLiteral("AddSegments2DB"));
  // Only a complete rebuild makes the map current.
  App().UpdateMapSegments = false;
  clearExpansion();
  return true;
}

std::vector<qint64> SelectMapSegments(const std::shared_ptr<Profile>& profile, int chr) {
  std::vector<qint64> out;
  if (!profile) return out;
  if (App().UpdateMapSegments) AddSegments2DB(profile);
  RowSetPtr rs =
      chr == 0 ? App().GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
                                              "WHERE ProfileId = ?"),
                               {profile->Id})
               : App().GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
                                              "WHERE ProfileId = ? and Chr = ?"),
                               {profile->Id, chr});
  if (!rs) return out;
  const ProfileAncestors ancestors(profile);
  std::vector<std::pair<QString, qint64>> keyed;
  keyed.reserve(static_cast<size_t>(rs->RowCount()));
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString group = rs->At(i, 5).StringValue();
    keyed.emplace_back(
        MapSegmentSortKey(rs->At(i, 1).StringValue(), ancestors.Generation(group), rs->At(i, 2).IntegerValue(),
                          rs->At(i, 3).DoubleValue(), rs->At(i, 4).DoubleValue(), group),
        rs->At(i, 0).IntegerValue());
  }
  std::stable_sort(
      keyed.begin(), keyed.end(),
      // Letter case ignored: a block stored with side "m" is still maternal.
      [](const auto& a, const auto& b) { return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0; });
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

QStringList SideGroups(qint64 profileId, const QString& side) {
  QStringList groups;
  RowSetPtr rs = App().GetData(
      QStringLiteral("SELECT GroupName, Side FROM Segments WHERE ProfileId = ? ORDER BY GroupName DESC"), {profileId});
  if (!rs) return groups;
  QString last;
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString group = rs->At(i, 0).StringValue();
    if (group.compare(last, Qt::CaseInsensitive) == 0) continue;
    if (rs->At(i, 1).StringValue().compare(side, Qt::CaseInsensitive) != 0) continue;
    last = group;
    groups << group;
  }
  return groups;
}

std::vector<GroupBlock> GroupBlocks(qint64 profileId, const QString& group) {
  std::vector<GroupBlock> blocks;
  RowSetPtr rs =
      App().GetData(QStringLiteral("SELECT * FROM Segments WHERE ProfileId = ? AND GroupName = ?"), {profileId, group});
  if (!rs) return blocks;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    blocks.push_back({rs->Column(QStringLiteral("Id")).IntegerValue(), rs->Column(QStringLiteral("Side")).StringValue(),
                      rs->Column(QStringLiteral("Chr")).IntegerValue(),
                      rs->Column(QStringLiteral("StartPoint")).DoubleValue(),
                      rs->Column(QStringLiteral("EndPoint")).DoubleValue(),
                      static_cast<qint64>(rs->Column(QStringLiteral("RelativeIds")).StringValue().split(',').size())});
  return blocks;
}

namespace {
std::vector<qint64> BlockIds(const QString& sql, const Params& params) {
  std::vector<qint64> ids;
  RowSetPtr rs = App().GetData(sql, params);
  for (int i = 0; rs && i < rs->RowCount(); ++i) ids.push_back(rs->At(i, 0).IntegerValue());
  return ids;
}
}  // namespace

std::vector<qint64> SideBlockIds(qint64 profileId, const QString& side) {
  return BlockIds(QStringLiteral("SELECT Id FROM Segments WHERE ProfileId = ? AND Side = ?"), {profileId, side});
}

std::vector<qint64> GroupBlockIds(qint64 profileId, const QString& group) {
  return BlockIds(QStringLiteral("SELECT Id FROM Segments WHERE ProfileId = ? AND GroupName = ?"), {profileId, group});
}

}  // namespace MatchMethods
