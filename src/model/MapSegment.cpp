#include "model/MapSegment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <tuple>

#include <sqlite3.h>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/ChunkSizer.h"
#include "core/CommitBeside.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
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
    RowSetPtr rs = GetData(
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
  RowSetPtr rs = GetData(QStringLiteral("SELECT a.Seq FROM Profiles p JOIN Ahnentafels a ON a.RelativeId = "
                                        "p.RelativeId WHERE p.Id = ? AND a.GroupName = ? ORDER BY a.Seq, a.Id"),
                         {profileId, group});
  return rs ? rs->ColumnAt(0).IntegerValue() : -1;
}

}  // namespace

// ------------------------------------------------------------- MapSegment

void MapSegment::AddToDatabase(const std::shared_ptr<Profile>& p) {
  if (!p) return;
  Database* db = OpenDb();
  if (!db) return;
  RowSetPtr rs = GetData(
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
  if (RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Segments WHERE Id = ?"), {id})) SetMapSegment(profile, *rs);
}

void MapSegment::GetMapFPRSegment(const std::shared_ptr<Profile>& profile, qint64 id) {
  if (RowSetPtr rs = GetData(QStringLiteral("SELECT * FROM Matches WHERE Id = ?"), {id}))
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
    RowSetPtr rs = GetData(selectPrefix + QStringLiteral(" IN (") + marks.join(',') + QStringLiteral(")"), params);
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

}  // namespace MatchMethods

namespace {

// The rebuild of a profile's painted blocks from its confirmed links, in
// steps that can run in one call or a slice at a time: the links are read
// in the order of the index (no sort holds the first step), ordered in
// memory by position, joined into blocks, and compared with the digest of
// what the stored blocks were built from; only a changed map is written.
class MapBuild {
 public:
  explicit MapBuild(std::shared_ptr<Profile> profile) : profile_(std::move(profile)) {}

  const std::shared_ptr<Profile>& Of() const { return profile_; }
  bool LinksRead() const { return linksRead_; }

  bool Prepare(Database& db) {
    q_ = db.Prepare(QStringLiteral(
        "SELECT ProfileToMatches.Id, ProfileToMatches.isConfirmed, ProfileToMatches.GroupName, "
        "ProfileToMatches.Side, Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.RelativeId1, "
        "Matches.RelativeId2 FROM ProfileToMatches LEFT OUTER JOIN Matches ON ProfileToMatches.MatchId = Matches.Id "
        // Two ranges of the (ProfileId, isConfirmed) index rather than a scan of the profile's links.
        "WHERE ProfileToMatches.ProfileId = ? AND (ProfileToMatches.isConfirmed > 0 OR "
        "ProfileToMatches.isConfirmed < 0)"));
    return q_.IsValid() && q_.BindAll({profile_->Id});
  }

  enum class Read { More, Done, Failed };
  // Reads up to n links; every link once Done.
  Read ReadLinks(size_t n) {
    const qint64 own = profile_->RelativeId;
    for (size_t i = 0; i < n; ++i) {
      if (!q_.Next()) {
        if (q_.Failed()) return Read::Failed;
        q_ = Statement();
        linksRead_ = true;
        return Read::Done;
      }
      if (!FieldValue(q_.ColumnValue(1)).BooleanValue()) continue;
      const QString group = q_.Text(2).trimmed();
      if (group.isEmpty()) {
        unconfirm_.push_back(q_.Int(0));
        continue;
      }
      const QString side = q_.Text(3).trimmed();
      if (side.compare(QLatin1String("M"), Qt::CaseInsensitive) != 0 &&
          side.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0)
        continue;
      Link l;
      l.chrNull = q_.ColumnValue(4).isNull();
      l.startNull = q_.ColumnValue(5).isNull();
      l.endNull = q_.ColumnValue(6).isNull();
      l.chr = q_.Int(4);
      l.start = q_.Double(5);
      l.end = q_.Double(6);
      const qint64 r1 = q_.Int(7), r2 = q_.Int(8);
      l.relative = QString::number(r1 == own ? r2 : r1);
      l.side = side;
      l.group = group;
      links_.push_back(std::move(l));
    }
    return Read::More;
  }

  // Joins the links, in the order of their positions (none first), into
  // blocks, and takes the digest of what the blocks are built from.
  void Build() {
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
        if (b.start < l.end && b.end > l.start) {
          b.start = std::min(b.start, l.start);
          b.end = std::max(b.end, l.end);
          if (!b.ids.contains(l.relative)) b.ids.append(l.relative);
          merged = true;
          break;
        }
      }
      if (!merged) {
        list.push_back(blocks_.size());
        blocks_.push_back({l.side, l.group, l.chr, l.start, l.end, {l.relative}});
      }
    }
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

  enum class Stored { Current, Stale, Failed };
  Stored Compare(Database& db) const {
    if (!unconfirm_.empty()) return Stored::Stale;
    const qint64 p = profile_->Id;
    RowSetPtr kept = db.Select(QStringLiteral("SELECT Digest, Blocks FROM SegmentMapDigests WHERE ProfileId = ?"), {p});
    if (!kept && db.LastFailed()) return Stored::Failed;
    if (!kept || kept->IsEmpty() || kept->ColumnAt(0).StringValue() != digest_ ||
        kept->ColumnAt(1).IntegerValue() != BlockCount())
      return Stored::Stale;
    RowSetPtr held = db.Select(QStringLiteral("SELECT count(*) FROM Segments WHERE ProfileId = ?"), {p});
    if (!held) return Stored::Failed;
    return held->ColumnAt(0).IntegerValue() == BlockCount() ? Stored::Current : Stored::Stale;
  }

  // The blocks, the links left without a group unconfirmed and the digest,
  // written in the caller's transaction.
  bool Write(Database& db) const {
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
    return db.Execute(QStringLiteral("INSERT OR REPLACE INTO SegmentMapDigests (ProfileId, Digest, Blocks) "
                                     "VALUES (?, ?, ?)"),
                      {p, digest_, BlockCount()});
  }

  // The map page forgets its expanded side and group once the profile's
  // links have been read, whether the rebuild then succeeds or not; wrote:
  // what Write wrote was committed.
  void SayRebuilt(bool wrote) const {
    if (!blocks_.empty() || !unconfirm_.empty() ||
        GetData(QStringLiteral("SELECT Id FROM ProfileToMatches WHERE ProfileId = ? LIMIT 1"), {profile_->Id}))
      Q_EMIT App().Events().SegmentMapRebuilt(wrote && !unconfirm_.empty());
  }

  // The open read ends (its connection closes, or the check is dropped).
  void Drop() { q_ = Statement(); }

 private:
  struct Link {
    qint64 chr = 0;
    double start = 0, end = 0;
    bool chrNull = false, startNull = false, endNull = false;
    QString side, group, relative;
  };
  struct Block {
    QString side, group;
    qint64 chr;
    double start, end;
    QStringList ids;
  };
  qint64 BlockCount() const { return static_cast<qint64>(blocks_.size()); }

  std::shared_ptr<Profile> profile_;
  Statement q_;
  bool linksRead_ = false;
  std::vector<Link> links_;    // in the order read
  std::vector<Block> blocks_;  // in creation order
  std::vector<qint64> unconfirm_;
  QString digest_;
};

// Whether the map may be written now: a project that cannot be written
// shows the map it holds.
bool MayRebuild() {
  const Application& app = App();
  return OpenDb() && !app.ReadOnly;
}

// The check of the current profile's map, a slice at a time with the event
// loop between: the links are read in parts sized by the time the last one
// took, and a map that changed is written in one slice and committed beside
// the window. It claims the stale mark as it starts: a change of the links
// meanwhile marks the map stale again, and the check reads them afresh.
class MapCheck final : public QObject {
 public:
  MapCheck() : QObject(QCoreApplication::instance()) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { Slice(); });
  }

  // Its connection closes: the open read goes first.
  void Closing(sqlite3* handle) {
    if (build_ && db_ && db_->Handle() == handle) Stop();
  }

  bool Running() const { return build_ != nullptr; }
  bool Checks(const std::shared_ptr<Profile>& p) const { return build_ && build_->Of()->Id == p->Id; }

  void Start(const std::shared_ptr<Profile>& profile) {
    Stop();
    db_ = Db().get();
    build_ = std::make_unique<MapBuild>(profile);
    App().UpdateMapSegments = false;
    part_ = ChunkSizer(kFirstLinks, kFewestLinks, kMostLinks);
    if (!build_->Prepare(*db_)) {
      Fail();
      return;
    }
    timer_.start(0);
  }

  // Ends the check where it stands; the map stays to be checked.
  void Stop() {
    if (!build_) return;
    timer_.stop();
    build_.reset();
    App().UpdateMapSegments = true;
  }

  // Runs the next slice now; true while the check goes on.
  bool Step() {
    timer_.stop();
    Slice();
    return Running();
  }

 private:
  // The first part is small: on a large project every link read is a page
  // read of its segment, and the list's first rows wait behind it.
  static constexpr size_t kFirstLinks = 200, kFewestLinks = 50, kMostLinks = 200000;

  void Slice() {
    Application& app = App();
    if (!build_) return;
    if (Db().get() != db_ || !MayRebuild()) {
      Stop();
      return;
    }
    // The connection is lent to a commit beside the window.
    if (db_->IsLent()) {
      timer_.start(kWaitMillis);
      return;
    }
    if (!build_->LinksRead()) {
      QElapsedTimer took;
      took.start();
      const size_t n = part_.Size();
      switch (build_->ReadLinks(n)) {
        case MapBuild::Read::Failed: Fail(); return;
        case MapBuild::Read::More:
          part_.Took(n, took.nsecsElapsed());
          timer_.start(0);
          return;
        case MapBuild::Read::Done: break;
      }
    }
    if (app.UpdateMapSegments) {
      // The links changed while they were read: read them again.
      const std::shared_ptr<Profile> profile = build_->Of();
      Start(profile);
      return;
    }
    // Someone else's transaction is open between its steps: the map is
    // written after it, never inside it.
    if (db_->TransactionDepth() > 0) {
      timer_.start(kWaitMillis);
      return;
    }
    std::unique_ptr<MapBuild> build = std::move(build_);
    build->Build();
    bool wrote = false;
    switch (build->Compare(*db_)) {
      case MapBuild::Stored::Failed: return Failed(*build);
      case MapBuild::Stored::Current: break;
      case MapBuild::Stored::Stale: {
        if (app.OwnWritesWait()) {
          build_ = std::move(build);
          timer_.start(kWaitMillis);
          return;
        }
        Transaction t(*db_);
        if (!t.IsActive() || !build->Write(*db_)) {
          // Another connection holds the file's write lock: the map is
          // written once it lets go, as after the build.
          if (db_->LastError().code == SQLITE_BUSY) {
            t.Rollback();
            build_ = std::move(build);
            timer_.start(kWaitMillis);
            return;
          }
          return Failed(*build);
        }
        // The status line says the commit while it runs, then what it said before.
        MainHooks& main = App().Main();
        const QString said = main.StatusText();
        const bool committed = CommitBeside(t, QStringLiteral("Segment map"));
        if (main.StatusText().isEmpty() && !said.isEmpty()) main.SetStatus(said);
        if (!committed) return Failed(*build);
        wrote = true;
        break;
      }
    }
    build->SayRebuilt(wrote);
  }

  void Fail() {
    std::unique_ptr<MapBuild> build = std::move(build_);
    Failed(*build);
  }
  void Failed(const MapBuild& build) {
    timer_.stop();
    FileMethods::myDatabaseException(QStringLiteral("AddSegments2DB"), db_->LastError(), false);
    App().UpdateMapSegments = true;
    if (build.LinksRead()) build.SayRebuilt(false);
  }

  static constexpr int kWaitMillis = 50;
  QTimer timer_;
  Database* db_ = nullptr;
  std::unique_ptr<MapBuild> build_;
  ChunkSizer part_{kFirstLinks, kFewestLinks, kMostLinks};
};

MapCheck& Check() {
  // The check is owned by the application object: it ends with the event
  // loop it runs on. The pointer to it is never destroyed, as the project's
  // connection may close, and its listener read the pointer, while the
  // program's statics end.
  static auto* check = new QPointer<MapCheck>;
  static const bool listening = [] {
    Database::OnClosing([](sqlite3* handle) {
      if (*check) (*check)->Closing(handle);
    });
    return true;
  }();
  Q_UNUSED(listening);
  if (!*check) *check = new MapCheck;
  return **check;
}

}  // namespace

namespace MatchMethods {

bool AddSegments2DB(const std::shared_ptr<Profile>& profile) {
  if (!profile) {
    App().UpdateMapSegments = false;
    return false;
  }
  if (!MayRebuild()) return false;
  // The map is written after the check or the build beside the window.
  if (App().OwnWritesWait()) {
    CheckSegmentMap(profile);
    return false;
  }
  // A check under way reads the same links: this call reads them afresh.
  Check().Stop();
  Database& db = *Db();
  MapBuild build(profile);
  auto fail = [&] {
    FileMethods::myDatabaseException(QStringLiteral("AddSegments2DB"), db.LastError(), false);
    if (build.LinksRead()) build.SayRebuilt(false);
    return false;
  };
  if (!build.Prepare(db) || build.ReadLinks(std::numeric_limits<size_t>::max()) != MapBuild::Read::Done) return fail();
  build.Build();
  bool wrote = false;
  switch (build.Compare(db)) {
    case MapBuild::Stored::Failed: return fail();
    case MapBuild::Stored::Current: break;
    case MapBuild::Stored::Stale: {
      Transaction t(db);
      if (!t.IsActive() || !build.Write(db) || !t.Commit()) return fail();
      wrote = true;
      break;
    }
  }
  // Only a complete rebuild makes the map current.
  App().UpdateMapSegments = false;
  build.SayRebuilt(wrote);
  return true;
}

bool CheckSegmentMap(const std::shared_ptr<Profile>& profile) {
  MapCheck& check = Check();
  if (!profile || profile->Id <= 0 || !MayRebuild()) return false;
  if (check.Checks(profile)) return true;
  if (!App().UpdateMapSegments && !check.Running()) return false;
  check.Start(profile);
  return check.Checks(profile);
}

bool SegmentMapChecking() { return Check().Running(); }

void StopSegmentMapCheck() { Check().Stop(); }

bool SegmentMapStale() { return App().UpdateMapSegments || Check().Running(); }

bool StepSegmentMapCheck() { return Check().Running() && Check().Step(); }

void FinishSegmentMapCheck() {
  while (StepSegmentMapCheck()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::vector<qint64> SelectMapSegments(const std::shared_ptr<Profile>& profile, int chr, bool rebuildWhenStale) {
  std::vector<qint64> out;
  if (!profile) return out;
  if (rebuildWhenStale && SegmentMapStale()) AddSegments2DB(profile);
  RowSetPtr rs = chr == 0
                     ? GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
                                              "WHERE ProfileId = ?"),
                               {profile->Id})
                     : GetData(QStringLiteral("SELECT Id, Side, Chr, StartPoint, EndPoint, GroupName FROM Segments "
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
  RowSetPtr rs = GetData(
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
      GetData(QStringLiteral("SELECT * FROM Segments WHERE ProfileId = ? AND GroupName = ?"), {profileId, group});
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
  RowSetPtr rs = GetData(sql, params);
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
