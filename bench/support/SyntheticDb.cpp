#include "SyntheticDb.h"

#include <QDate>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Ahnentafel.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRows.h"
#include "model/GroupMethods.h"

namespace {

const double kChrLength[24] = {0,     249.2, 243.2, 198.0, 191.2, 180.9, 171.1, 159.1, 146.4, 141.2, 135.5, 135.0,
                               133.9, 115.2, 107.3, 102.5, 90.4,  81.2,  78.1,  59.1,  63.0,  48.1,  51.3,  155.3};

const char* const kGiven[] = {"Ann",  "Bob",  "Carl", "Dora", "Eve",  "Frank", "Gina", "Hugo", "Ida",  "Jack",
                              "Kate", "Liam", "Mary", "Ned",  "Olga", "Paul",  "Rita", "Sam",  "Tess", "Walt"};
const char* const kSurname[] = {"Smith", "Jones",   "Brown", "Taylor", "Wilson", "Walsh",   "OBrien", "Murphy",
                                "Kelly", "Ryan",    "Byrne", "Nolan",  "Doyle",  "Keane",   "Burke",  "Lynch",
                                "Meyer", "Schmidt", "Weber", "Becker", "Wagner", "Hoffman", "Koch",   "Richter",
                                "Nowak", "Kowal",   "Lewis", "Harris", "Clark",  "Young",   "King",   "Wright"};
const int kSources[] = {1, 2, 3, 6};  // companies with segment data

// Spellings an older record may use for a surname; a profile's own tree
// files them as alternates of the standard surname.
const char* SurnameVariant(const QString& surname) {
  static const char* const kPairs[][2] = {{"Smith", "Smyth"},      {"Brown", "Browne"},   {"Taylor", "Tayler"},
                                          {"Walsh", "Welsh"},      {"Murphy", "Murphey"}, {"Kelly", "Kelley"},
                                          {"Byrne", "Byrnes"},     {"Meyer", "Meier"},    {"Schmidt", "Schmitt"},
                                          {"Hoffman", "Hoffmann"}, {"Clark", "Clarke"},   {"Lynch", "Linch"}};
  for (const auto& pair : kPairs)
    if (surname == QLatin1String(pair[0])) return pair[1];
  return nullptr;
}

// Places of three or four parts, so that each has a region; a line of
// descent keeps to one country.
const char* const kPlaces[][4] = {
    {"Ballymore, Cork, Ireland", "Mallow, Cork, Ireland", "Ennis, Clare, Ireland", "Tralee, Kerry, Ireland"},
    {"Leeds, Yorkshire, England", "York, Yorkshire, England", "Bath, Somerset, England",
     "Ely, Cambridgeshire, England"},
    {"Altona, Hamburg, Germany", "Bonn, Rheinland, Germany", "Fulda, Hessen, Germany", "Ulm, Wurttemberg, Germany"},
    {"Boston, Suffolk, Massachusetts, USA", "Salem, Essex, Massachusetts, USA", "Albany, Albany, New York, USA",
     "Dover, Kent, Delaware, USA"}};

// The side of entry 2 and its ancestors is paternal, of 3 and its ancestors maternal.
QString SideOfSeq(int seq) {
  while (seq > 3) seq /= 2;
  return seq == 2 ? QStringLiteral("P") : seq == 3 ? QStringLiteral("M") : QStringLiteral("B");
}

// One generated ancestor: the name as a tree gives it, with its places.
struct SyntheticAncestor {
  QString given, surname, birth, death;
  int born = 0;
};

// Entries 1 to `count` of a tree whose person is `given` `surname`: a son
// keeps his father's surname, a daughter's mother brings a new one from
// `pickSurname`; places follow the line of the grandparent.
std::vector<SyntheticAncestor> SyntheticTree(int count, const QString& given, const QString& surname, int firstBorn,
                                             const std::function<QString(int)>& pickSurname,
                                             const std::function<int(int)>& pickGiven,
                                             const std::function<int(int)>& pickPlace) {
  std::vector<SyntheticAncestor> tree(static_cast<size_t>(count) + 1);
  for (int seq = 1; seq <= count; ++seq) {
    SyntheticAncestor& a = tree[static_cast<size_t>(seq)];
    const int generation = static_cast<int>(GroupMethods::ToGeneration(seq));
    // Fathers (even numbers) get men's names, mothers women's.
    static const int kMen[] = {1, 2, 5, 7, 9, 11, 13, 15, 17, 19};
    static const int kWomen[] = {0, 3, 4, 6, 8, 10, 12, 14, 16, 18};
    const int pick = pickGiven(seq) % 10;
    a.given = seq == 1 ? given : QString::fromLatin1(kGiven[seq % 2 == 0 ? kMen[pick] : kWomen[pick]]);
    a.surname = seq == 1 ? surname : seq % 2 == 0 ? tree[static_cast<size_t>(seq / 2)].surname : pickSurname(seq);
    int line = seq;
    while (line > 7) line /= 2;
    const int country = line == 1 ? 0 : line == 2 ? 1 : line == 3 ? 2 : line - 4;
    a.birth = QString::fromLatin1(kPlaces[country][pickPlace(seq) % 4]);
    a.death = QString::fromLatin1(kPlaces[country][pickPlace(seq + 1) % 4]);
    a.born = firstBorn - 28 * (generation - 1) + seq % 5;
  }
  return tree;
}

// Stores a tree as the ancestor pages do, then names its couples.
bool StoreTree(Database& db, const std::shared_ptr<Profile>& profile, qint64 relativeId,
               const std::vector<SyntheticAncestor>& tree, bool variants) {
  AhnentafelStore store(&db, relativeId, true);
  for (size_t seq = 1; seq < tree.size(); ++seq) {
    const SyntheticAncestor& t = tree[seq];
    Ahnentafel a;
    a.Seq = static_cast<qint64>(seq);
    QString surname = t.surname;
    if (variants && seq >= 8 && seq % 2 == 0)
      if (const char* v = SurnameVariant(surname)) surname = QString::fromLatin1(v);
    a.Name = t.given + QLatin1Char(' ') + surname;
    a.Surname = surname;
    a.BirthPlace = t.birth;
    a.DeathPlace = t.death;
    a.Born = t.born;
    // The living have no year of death.
    const int died = t.born + 55 + static_cast<int>(seq % 29);
    a.Died = died <= 2020 ? died : 0;
    if (store.Add(a) < 0) return false;
  }
  return GroupMethods::AssignGroupNames(profile, relativeId);
}

struct Rng {
  explicit Rng(unsigned seed) : gen(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); }
  bool Chance(double p) { return Real(0, 1) < p; }
  std::mt19937 gen;
};

int PickChromosome(Rng& r) {
  static const double total = [] {
    double t = 0;
    for (int c = 1; c <= 23; ++c) t += kChrLength[c];
    return t;
  }();
  double x = r.Real(0, total);
  for (int c = 1; c <= 23; ++c) {
    if (x < kChrLength[c]) return c;
    x -= kChrLength[c];
  }
  return 23;
}

// Most shared segments are short; a few are long.
SyntheticSegment RandomSegment(Rng& r, qint64 a, qint64 b, int source) {
  SyntheticSegment s;
  s.RelativeId1 = std::min(a, b);
  s.RelativeId2 = std::max(a, b);
  s.Chr = PickChromosome(r);
  const double len = std::min(kChrLength[s.Chr] - 1, 2.0 + std::exponential_distribution<double>(1 / 9.0)(r.gen));
  s.StartPoint = std::round(r.Real(0.5, kChrLength[s.Chr] - len) * 1000) / 1000;
  s.EndPoint = std::round((s.StartPoint + len) * 1000) / 1000;
  s.cMs = std::round(len * r.Real(0.8, 1.4) * 100) / 100;
  s.SNPs = static_cast<qint64>(len * r.Real(150, 300));
  s.MatchSource = source;
  return s;
}

bool Fail(Database& db, QString* error) {
  if (error) *error = db.ErrorMessage();
  return false;
}

using Trees = std::vector<std::vector<SyntheticAncestor>>;
bool FillRows(Database& db, const SyntheticSpec& spec, SyntheticInfo& out, Trees& trees, QString* error);
bool FillAncestors(Database& db, const SyntheticSpec& spec, const SyntheticInfo& out, const Trees& trees,
                   QString* error);

// The page cache while the rows go in and the indexes are built: the sort
// of an index build spills to temporary files once it outgrows it.
constexpr int kFillCacheKiB = 1 << 20;

// The share of the ordinary relatives with a tree of their own, and its size.
constexpr double kTreeShare = 0.05;
constexpr int kTreeEntries = 15;

}  // namespace

int BenchScale() {
  static const int scale = [] {
    const QByteArray text = qgetenv("TARNWICK_BENCH_SCALE").trimmed();
    if (text.isEmpty()) return 1;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > 100) {
      std::fprintf(stderr,
                   "TARNWICK_BENCH_SCALE takes a whole number from 1 to 100 (the project's size as a multiple "
                   "of the usual one), not \"%s\"\n",
                   text.constData());
      std::exit(2);
    }
    return n;
  }();
  return scale;
}

SyntheticSpec ScaledSpec(SyntheticSpec spec) {
  const int scale = BenchScale();
  spec.relatives *= scale;
  spec.segments *= scale;
  spec.relativePairs *= scale;
  return spec;
}

double SyntheticChromosomeLength(int chr) { return chr >= 1 && chr <= 23 ? kChrLength[chr] : 0; }

bool CreateSyntheticProject(const QString& folder, const SyntheticSpec& spec, SyntheticInfo* info, QString* error) {
  Application& app = App();
  if (!app.Options) app.Options = std::make_unique<UserOptions>();
  app.InitializeStaticArrays();
  Db() = std::make_unique<Database>();
  if (!Db()->Open(folder + QStringLiteral("/Synthetic.db"), app.eKey, true)) return Fail(*Db(), error);
  app.isConnected = true;
  app.isClosing = false;
  if (!app.CreateDatabaseTables()) return Fail(*Db(), error);
  app.SetupStatusCodes();
  app.SetupSources();
  app.AppLoaded = true;
  return FillSyntheticDb(*Db(), spec, info, error);
}

bool OpenSyntheticCopy(const QString& kept, const QString& copy, SyntheticInfo* info) {
  Application& app = App();
  if (!app.Options) app.Options = std::make_unique<UserOptions>();
  app.InitializeStaticArrays();
  if (!Db()) Db() = std::make_unique<Database>();
  else Db()->Close();
  QFile::remove(copy);
  if (!QFile::copy(kept, copy) || !Db()->Open(copy, app.eKey)) return false;
  app.isConnected = true;
  app.isClosing = false;
  if (!app.CreateDatabaseTables()) return false;
  app.SetupStatusCodes();
  app.SetupSources();
  app.AppLoaded = true;
  *info = ReadSyntheticInfo(*Db());
  return !info->Profiles.empty();
}

// In one transaction: the secondary indexes the schema made are dropped,
// the rows go in, and the indexes are made again from their stored
// definitions, since an index built once from the whole table costs far
// less than one kept up to date row by row.
bool FillSyntheticDb(Database& db, const SyntheticSpec& given, SyntheticInfo* info, QString* error) {
  const SyntheticSpec spec = ScaledSpec(given);
  SyntheticInfo local;
  SyntheticInfo& out = info ? *info : local;
  out = SyntheticInfo();
  qint64 cache = 0;
  if (RowSetPtr rs = db.Select(QStringLiteral("PRAGMA cache_size")); rs && !rs->IsEmpty())
    cache = rs->ColumnAt(0).IntegerValue();
  db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(kFillCacheKiB));
  const auto done = [&](bool ok) {
    if (cache != 0) db.Execute(QStringLiteral("PRAGMA cache_size = %1").arg(cache));
    return ok;
  };

  Transaction t(db);
  if (!t.IsActive()) return done(Fail(db, error));
  std::vector<std::pair<QString, QString>> indexes;  // name, CREATE INDEX text
  {
    Statement st =
        db.Prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT "
                                  "NULL ORDER BY rowid"));
    while (st.Next()) indexes.emplace_back(st.Text(0), st.Text(1));
    if (!st.IsValid()) return done(Fail(db, error));
  }
  for (const auto& [name, sql] : indexes)
    if (!db.Execute(QStringLiteral("DROP INDEX ") + Database::QuoteName(name))) return done(Fail(db, error));
  Trees trees;
  if (!FillRows(db, spec, out, trees, error)) return done(false);
  for (const auto& [name, sql] : indexes)
    if (!db.Execute(sql)) return done(Fail(db, error));
  // The relatives' trees are named through the program's own lookups, which want the indexes.
  if (!FillAncestors(db, spec, out, trees, error)) return done(false);
  if (!t.Commit()) return done(Fail(db, error));
  db.Execute(QStringLiteral("ANALYZE"));
  return done(true);
}

namespace {

bool FillRows(Database& db, const SyntheticSpec& spec, SyntheticInfo& out, Trees& trees, QString* error) {
  Rng r(spec.seed);
  const QString today = QDate::currentDate().toString(Qt::ISODate);

  Statement rel =
      db.Prepare(QStringLiteral("INSERT INTO Relatives (RelativeName, SurnameList, FamilyLocations, ContactName, "
                                "ContactEmail, Status, DataSource, "
                                "AhnentafelLocked, MaternalHaplogroup, PaternalHaplogroup, UserDefined) VALUES (?, ?, "
                                "?, ?, ?, ?, ?, 0, ?, ?, '')"));
  Statement key = db.Prepare(QStringLiteral(
      "INSERT INTO MatchKeys (MatchSource, MatchKey, MatchName, RelativeId, isPrimaryKey) VALUES (?, ?, ?, ?, 1)"));
  Statement prof = db.Prepare(QStringLiteral(
      "INSERT INTO Profiles (Name, ProfileInitials, Comments, ProfileOrder, RelativeId, ImportExistingOnly) "
      "VALUES (?, ?, '', ?, ?, 0)"));
  Statement p2r = db.Prepare(QStringLiteral(
      "INSERT INTO ProfileToRelative (ProfileId, RelativeId, DNAShared, Relationship, Side, FamilyGroup, MRCANote) "
      "VALUES (?, ?, ?, '', ?, ?, ?)"));
  Statement seg = db.Prepare(QStringLiteral(
      "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  Statement link = db.Prepare(QStringLiteral(
      "INSERT INTO ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
      "VALUES (?, ?, ?, ?, ?, ?, 0)"));
  Statement icw = db.Prepare(QStringLiteral(
      "INSERT INTO ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "VALUES (?, ?, ?, ?, ?, ?, ?)"));
  for (Statement* s : {&rel, &key, &prof, &p2r, &seg, &link, &icw})
    if (!s->IsValid()) return Fail(db, error);
  auto run = [](Statement& s, const Params& values) {
    s.Reset();
    return s.BindAll(values) && s.Execute();
  };

  // Profiles with their own relative records and ahnentafels.
  for (int p = 0; p < spec.profiles; ++p) {
    const QString name = QStringLiteral("Profile %1 %2").arg(kGiven[p % 20]).arg(kSurname[p % 32]);
    if (!run(rel, {name, QString(), QString(), QString(), QString(), 0, 1, QString(), QString()}))
      return Fail(db, error);
    SyntheticProfile sp;
    sp.RelativeId = db.LastInsertId();
    if (!run(key, {1, QStringLiteral("KIT-%1").arg(p), name, sp.RelativeId})) return Fail(db, error);
    // Named and ordered as the profiles page saves them, so that the selector lists them as a user's do.
    const QString profileName = QStringLiteral("%1 %2").arg(kGiven[p % 20]).arg(kSurname[p % 32]);
    if (!run(prof, {profileName, QStringLiteral("P%1").arg(p), p + 1, sp.RelativeId})) return Fail(db, error);
    sp.Id = db.LastInsertId();
    out.Profiles.push_back(sp);
  }
  // Every profile's own tree of five generations, stored and named as the
  // ancestor pages do it, so its entries carry standard surnames, group
  // names and places in standard form; the groups of the first profile's
  // entries 2 to 7 (three paternal, three maternal) go on segments.
  if (&db != Db().get()) {
    if (error) *error = QStringLiteral("the synthetic project is filled through the open project database");
    return false;
  }
  for (size_t p = 0; p < out.Profiles.size(); ++p) {
    auto profile = std::make_shared<Profile>();
    profile->Id = out.Profiles[p].Id;
    profile->RelativeId = out.Profiles[p].RelativeId;
    const auto tree = SyntheticTree(
        31, QString::fromLatin1(kGiven[p % 20]), QString::fromLatin1(kSurname[p % 32]), 1990 - static_cast<int>(p) * 3,
        [&](int seq) { return QString::fromLatin1(kSurname[(p + static_cast<size_t>(seq) / 2) % 32]); },
        [&](int seq) { return seq + static_cast<int>(p); }, [&](int seq) { return seq * 3 + static_cast<int>(p); });
    if (!StoreTree(db, profile, profile->RelativeId, tree, true)) return Fail(db, error);
    trees.push_back(tree);
  }
  {
    Statement groups = db.Prepare(
        QStringLiteral("SELECT GroupName FROM Ahnentafels WHERE RelativeId = ? AND Seq BETWEEN 2 AND 7 ORDER BY Seq"));
    groups.BindAll({out.Profiles[0].RelativeId});
    while (groups.Next()) out.Groups.push_back(groups.Text(0));
    if (out.Groups.size() != 6) {
      if (error) *error = QStringLiteral("the first profile's tree named %1 groups, not 6").arg(out.Groups.size());
      return false;
    }
  }

  // Relatives across the sources, each with a key and 1 to 3 profile links.
  std::vector<std::vector<qint64>> ofProfile(out.Profiles.size());
  out.Relatives.reserve(static_cast<size_t>(spec.relatives));
  Rng f(spec.seed ^ 0xF00Du);
  // Sides of the profile links and of their segments, from a generator of
  // their own: a found MRCA's side is its group's.
  Rng sd(spec.seed ^ 0x51DEu);
  const auto groupSide = [&](size_t g) { return SideOfSeq(static_cast<int>(g) + 2); };
  std::vector<QHash<qint64, QChar>> sideOf(out.Profiles.size());
  for (int i = 0; i < spec.relatives; ++i) {
    const bool found = spec.foundShare > 0 && f.Chance(spec.foundShare);
    const QString family = found ? out.Groups[static_cast<size_t>(f.Int(0, 5))] : QString();
    const QString given = QString::fromLatin1(kGiven[r.Int(0, 19)]);
    const QString surname = QString::fromLatin1(kSurname[r.Int(0, 31)]);
    const QString surnames =
        QStringList{surname, QString::fromLatin1(kSurname[r.Int(0, 31)]), QString::fromLatin1(kSurname[r.Int(0, 31)])}
            .join(';');
    const int source = kSources[r.Int(0, 3)];
    if (!run(rel, {given + ' ' + surname + ' ' + QString::number(i), surnames,
                   QStringLiteral("County %1").arg(r.Int(1, 300)), given,
                   given.toLower() + QString::number(i) + "@mail.test", found ? 5 : 0, source,
                   QStringLiteral("H%1").arg(r.Int(1, 40)), QStringLiteral("R%1").arg(r.Int(1, 40))}))
      return Fail(db, error);
    const qint64 id = db.LastInsertId();
    out.Relatives.push_back(id);
    if (!run(key, {source, QStringLiteral("K%1-%2").arg(source).arg(i), given + ' ' + surname, id}))
      return Fail(db, error);
    const int first = i % spec.profiles;
    for (int p = 0; p < spec.profiles; ++p) {
      if (p != first && !r.Chance(0.25)) continue;
      ofProfile[static_cast<size_t>(p)].push_back(id);
      const double cm = std::round(r.Real(8, 200) * 10) / 10;
      QString side;
      if (found) {
        side = groupSide(
            static_cast<size_t>(std::find(out.Groups.begin(), out.Groups.end(), family) - out.Groups.begin()));
      } else {
        const double x = sd.Real(0, 1);
        side = x < 0.35   ? QStringLiteral("M")
               : x < 0.7  ? QStringLiteral("P")
               : x < 0.75 ? QStringLiteral("B")
               : x < 0.8  ? QStringLiteral("I")
                          : QStringLiteral("?");
      }
      sideOf[static_cast<size_t>(p)].insert(id, side.at(0));
      if (!run(p2r, {out.Profiles[static_cast<size_t>(p)].Id, id, cm, side, family,
                     r.Chance(0.05) ? QStringLiteral("note %1").arg(i) : QString()}))
        return Fail(db, error);
      if (!run(icw, {std::min(id, out.Profiles[static_cast<size_t>(p)].RelativeId),
                     std::max(id, out.Profiles[static_cast<size_t>(p)].RelativeId), source, cm, r.Int(1, 12),
                     std::round(cm * r.Real(0.3, 0.9) * 10) / 10, today}))
        return Fail(db, error);
    }
  }

  // Segments: most between a profile's own relative and one of its relatives.
  const int profileSegments = static_cast<int>(spec.segments * 0.85);
  for (int i = 0; i < spec.segments; ++i) {
    SyntheticSegment s;
    int profile = -1;
    if (i < profileSegments) {
      profile = r.Int(0, spec.profiles - 1);
      const auto& list = ofProfile[static_cast<size_t>(profile)];
      const qint64 other = list[static_cast<size_t>(r.Int(0, static_cast<int>(list.size()) - 1))];
      s = RandomSegment(r, out.Profiles[static_cast<size_t>(profile)].RelativeId, other, kSources[r.Int(0, 3)]);
    } else {
      const qint64 a = out.Relatives[static_cast<size_t>(r.Int(0, spec.relatives - 1))];
      qint64 b = a;
      while (b == a) b = out.Relatives[static_cast<size_t>(r.Int(0, spec.relatives - 1))];
      s = RandomSegment(r, a, b, kSources[r.Int(0, 3)]);
    }
    if (!run(seg, {s.RelativeId1, s.RelativeId2, s.MatchSource, s.Chr, s.StartPoint, s.EndPoint, s.cMs, s.SNPs, today}))
      return Fail(db, error);
    if (profile < 0) continue;
    const qint64 matchId = db.LastInsertId();
    const auto& sp = out.Profiles[static_cast<size_t>(profile)];
    const qint64 other = s.RelativeId1 == sp.RelativeId ? s.RelativeId2 : s.RelativeId1;
    const bool confirmed = r.Chance(spec.confirmedShare);
    size_t drawn = confirmed ? static_cast<size_t>(r.Int(0, 5)) : 0;
    if (confirmed) r.Chance(0.5);  // once the side's draw; kept so that the rows after stay as they were
    const QChar linkSide = sideOf[static_cast<size_t>(profile)].value(other, QLatin1Char('?'));
    // A confirmed segment's group lies on its relative's side where that is one parent's.
    if (confirmed && (linkSide == QLatin1Char('M') || linkSide == QLatin1Char('P'))) {
      static const size_t kOfSide[2][3] = {{1, 4, 5}, {0, 2, 3}};  // entries 3, 6, 7 and 2, 4, 5
      drawn = kOfSide[linkSide == QLatin1Char('P') ? 1 : 0][drawn % 3];
    }
    const QString group = confirmed ? out.Groups[drawn] : QString();
    QString side = QStringLiteral("?");
    if (confirmed) {
      side = groupSide(drawn);
    } else if (linkSide == QLatin1Char('B')) {
      side = sd.Chance(0.5) ? QStringLiteral("M") : QStringLiteral("P");
    } else if (linkSide != QLatin1Char('?') && sd.Chance(0.7)) {
      side = QString(linkSide);
    }
    if (!run(link, {sp.Id, matchId, other, side, group, confirmed ? 1 : 0})) return Fail(db, error);
  }

  // Shared-match rows between ordinary relatives.
  for (int i = 0; i < spec.relativePairs; ++i) {
    const qint64 a = out.Relatives[static_cast<size_t>(r.Int(0, spec.relatives - 1))];
    const qint64 b = out.Relatives[static_cast<size_t>(r.Int(0, spec.relatives - 1))];
    if (a == b) continue;
    const double cm = std::round(r.Real(8, 120) * 10) / 10;
    if (!run(icw, {std::min(a, b), std::max(a, b), kSources[r.Int(0, 3)], cm, r.Int(1, 6), cm / 2, today}))
      return Fail(db, error);
  }

  // The maintenance extras.
  Rng x(spec.seed ^ 0x5EEDu);
  Statement old = db.Prepare(QStringLiteral(
      "INSERT INTO Matches (RelativeId1, RelativeId2, MatchSource, Chr, cMs, NumSegments, LargestSegment, DateAdded) "
      "VALUES (?, ?, ?, 0, ?, ?, ?, ?)"));
  Statement region = db.Prepare(
      QStringLiteral("INSERT INTO FalsePositiveSegments (ProfileId, Chr, StartPoint, EndPoint) VALUES (?, ?, ?, ?)"));
  if (!old.IsValid() || !region.IsValid()) return Fail(db, error);
  for (int i = 0; i < spec.oldFormatRows; ++i) {
    const qint64 a = out.Relatives[static_cast<size_t>(x.Int(0, spec.relatives - 1))];
    const qint64 b = out.Relatives[static_cast<size_t>(x.Int(0, spec.relatives - 1))];
    if (a == b) continue;
    // The old rows kept the order they were written in.
    const double cm = std::round(x.Real(8, 120) * 10) / 10;
    if (!run(old, {a, b, kSources[x.Int(0, 3)], cm, x.Int(1, 6), std::round(cm * x.Real(0.3, 0.9) * 10) / 10, today}))
      return Fail(db, error);
  }
  for (const auto& sp : out.Profiles) {
    for (int i = 0; i < spec.falsePositiveRegions; ++i) {
      const int chr = x.Int(1, 22);
      const double start = std::round(x.Real(1, kChrLength[chr] - 12) * 10) / 10;
      const double end = std::round((start + x.Real(2, 10)) * 10) / 10;
      if (!run(region, {sp.Id, chr, start, end})) return Fail(db, error);
    }
  }
  for (int i = 0; i < spec.unlinkedSegments; ++i) {
    const qint64 a = out.Relatives[static_cast<size_t>(x.Int(0, spec.relatives - 1))];
    qint64 b = a;
    while (b == a) b = out.Relatives[static_cast<size_t>(x.Int(0, spec.relatives - 1))];
    const SyntheticSegment s = RandomSegment(x, a, b, kSources[x.Int(0, 3)]);
    if (!run(seg, {s.RelativeId1, s.RelativeId2, s.MatchSource, s.Chr, s.StartPoint, s.EndPoint, s.cMs, s.SNPs, today}))
      return Fail(db, error);
  }
  return true;
}

// Trees for a share of the relatives, half of them holding one couple of
// their first profile's tree; the relatives' surname and place lists made
// from their entries; the regions of the profiles' places, as "Add Regions
// from Profile" stores them.
bool FillAncestors(Database& db, const SyntheticSpec& spec, const SyntheticInfo& out, const Trees& trees,
                   QString* error) {
  Rng a(spec.seed ^ 0xA11Eu);
  Statement name = db.Prepare(QStringLiteral("SELECT RelativeName FROM Relatives WHERE Id = ?"));
  if (!name.IsValid()) return Fail(db, error);
  std::vector<std::shared_ptr<Profile>> profiles;
  for (const auto& sp : out.Profiles) {
    auto profile = std::make_shared<Profile>();
    profile->Id = sp.Id;
    profile->RelativeId = sp.RelativeId;
    profiles.push_back(profile);
  }
  std::vector<qint64> withTrees;
  // The first quarter of the relatives is left to the ancestor lists some
  // benchmarks add, so that no relative gets two entries of one number.
  for (size_t i = out.Relatives.size() / 4; i < out.Relatives.size(); ++i) {
    if (!a.Chance(kTreeShare)) continue;
    const qint64 id = out.Relatives[i];
    const size_t p = i % out.Profiles.size();
    name.Reset();
    if (!name.BindAll({id}) || !name.Next()) return Fail(db, error);
    const QString given = name.Text(0).section(QLatin1Char(' '), 0, 0);
    const QString surname = name.Text(0).section(QLatin1Char(' '), 1, 1);
    const int salt = a.Int(0, 999);
    auto tree = SyntheticTree(
        kTreeEntries, given, surname, a.Int(1950, 1995),
        [&](int seq) { return QString::fromLatin1(kSurname[(salt + seq) % 32]); },
        [&](int seq) { return salt + seq * 7; }, [&](int seq) { return salt + seq; });
    if (a.Chance(0.5)) {
      // Entry j, a daughter, is a child of the profile's couple m: her parents and grandparents are the profile's.
      const int j = 3 + 2 * a.Int(0, 2);
      const int m = a.Int(2, 7);
      const auto& own = trees[p];
      tree[static_cast<size_t>(j)].surname = own[static_cast<size_t>(2 * m)].surname;
      for (int k = 0; k < 2; ++k) tree[static_cast<size_t>(2 * j + k)] = own[static_cast<size_t>(2 * m + k)];
      for (int k = 0; 4 * j + k <= kTreeEntries && k < 4; ++k)
        tree[static_cast<size_t>(4 * j + k)] = own[static_cast<size_t>(4 * m + k)];
    }
    if (!StoreTree(db, profiles[p], id, tree, false)) return Fail(db, error);
    withTrees.push_back(id);
  }
  if (!AhnentafelRows::UpdateLists(withTrees)) return Fail(db, error);

  QStringList regions;
  for (const auto& tree : trees)
    for (size_t seq = 1; seq < tree.size(); ++seq)
      for (const QString& place : {tree[seq].birth, tree[seq].death}) {
        const QString region = AhnentafelMethods::toRegionKey(place);
        if (region.count(QLatin1Char(',')) >= 2 && !regions.contains(region)) regions << region;
      }
  regions.sort(Qt::CaseInsensitive);
  Statement add = db.Prepare(QStringLiteral("INSERT INTO Locations (Location, City, Region) VALUES (?, '', ?)"));
  if (!add.IsValid()) return Fail(db, error);
  for (const QString& region : regions) {
    add.Reset();
    if (!add.BindAll({region, region}) || !add.Execute()) return Fail(db, error);
  }
  return true;
}

}  // namespace

SyntheticInfo ReadSyntheticInfo(Database& db) {
  SyntheticInfo info;
  Statement profiles = db.Prepare(QStringLiteral("SELECT Id, RelativeId FROM Profiles ORDER BY Id"));
  while (profiles.Next()) info.Profiles.push_back({profiles.Int(0), profiles.Int(1)});
  Statement relatives = db.Prepare(
      QStringLiteral("SELECT Id FROM Relatives WHERE Id NOT IN (SELECT RelativeId FROM Profiles) ORDER BY Id"));
  while (relatives.Next()) info.Relatives.push_back(relatives.Int(0));
  if (info.Profiles.empty()) return info;
  Statement groups = db.Prepare(
      QStringLiteral("SELECT GroupName FROM Ahnentafels WHERE RelativeId = ? AND Seq BETWEEN 2 AND 7 ORDER BY Seq"));
  groups.BindAll({info.Profiles[0].RelativeId});
  while (groups.Next()) info.Groups.push_back(groups.Text(0));
  return info;
}

std::vector<SyntheticSegment> SyntheticImportBatch(Database& db, const SyntheticInfo& info, int count,
                                                   double overlapShare, unsigned seed) {
  Rng r(seed);
  std::vector<SyntheticSegment> out;
  out.reserve(static_cast<size_t>(count));
  // Stored profile segments to re-report. The seeded picks index this list,
  // so its order is fixed: an index covering these columns would otherwise
  // hand them over in its own order and change the file.
  std::vector<SyntheticSegment> stored;
  if (RowSetPtr rs = db.Select(QStringLiteral("SELECT RelativeId1, RelativeId2, Chr, StartPoint, EndPoint, cMs, SNPs, "
                                              "MatchSource FROM Matches WHERE Id % 7 = 0 ORDER BY Id LIMIT ?"),
                               {count})) {
    for (int i = 0; i < rs->RowCount(); ++i)
      stored.push_back({rs->At(i, 0).IntegerValue(), rs->At(i, 1).IntegerValue(),
                        static_cast<int>(rs->At(i, 2).IntegerValue()), rs->At(i, 3).DoubleValue(),
                        rs->At(i, 4).DoubleValue(), rs->At(i, 5).DoubleValue(), rs->At(i, 6).IntegerValue(),
                        rs->At(i, 7).IntegerValue()});
  }
  for (int i = 0; i < count; ++i) {
    if (!stored.empty() && r.Chance(overlapShare)) {
      SyntheticSegment s = stored[static_cast<size_t>(r.Int(0, static_cast<int>(stored.size()) - 1))];
      s.StartPoint = std::max(0.1, s.StartPoint - r.Real(0, 1));
      s.cMs += r.Real(-1, 1);
      s.MatchSource = kSources[r.Int(0, 3)];
      out.push_back(s);
      continue;
    }
    const auto& sp = info.Profiles[static_cast<size_t>(r.Int(0, static_cast<int>(info.Profiles.size()) - 1))];
    const qint64 other = info.Relatives[static_cast<size_t>(r.Int(0, static_cast<int>(info.Relatives.size()) - 1))];
    out.push_back(RandomSegment(r, sp.RelativeId, other, kSources[r.Int(0, 3)]));
  }
  return out;
}
