// Group colours: generated once from the group's place in the current
// profile's ahnentafel, then kept by name in GroupColors.

#include <QCoreApplication>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <cmath>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/CooperativeTask.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"

namespace GroupMethods {

using namespace detail;

namespace {

// Paint handlers ask for a colour per painted row: the stored colours are
// kept by exact name, for the database they came from.
struct ColorCache {
  const Database* db = nullptr;
  QString path;
  QHash<QString, QColor> colors;
};

ColorCache& Cache() {
  static ColorCache cache;
  const Database* db = Db().get();
  const QString path = db ? db->Path() : QString();
  if (cache.db != db || cache.path != path) {
    cache.colors.clear();
    cache.db = db;
    cache.path = path;
  }
  return cache;
}

const QString kFirstRowByName =
    QStringLiteral("Select Id, ColorMe from GroupColors where GroupName = ? Order By Id Limit 1");

}  // namespace

namespace detail {
void CacheColor(const QString& name, const QColor& color) { Cache().colors.insert(name, color); }
void ReserveColorCache(qsizetype n) {
  QHash<QString, QColor>& colors = Cache().colors;
  colors.reserve(colors.size() + n);
}
}  // namespace detail

void ClearGroupColorCache() { Cache().colors.clear(); }

QString ColorToText(const QColor& color) { return Sources::ColorText(color); }

QColor TextToColor(const QString& text) {
  const std::optional<QColor> c = Sources::ParseColor(text);
  return c ? *c : QColor();
}

int GroupColorDraw(qint64 seq) {
  // The fixed seed gives one draw per side; seeding costs more than the
  // rest of a colour, and a naming pass asks once per entry.
  static const int odd = static_cast<int>(QRandomGenerator(1124u).bounded(1, 16));
  static const int even = static_cast<int>(QRandomGenerator(1124u).bounded(16, 31));
  return Utilities::isOdd(seq) ? odd : even;
}

QColor GroupColorFormula(qint64 seq, int draw) {
  const qint64 generation = ToGeneration(seq);
  if (generation > 30) return App().ColorBlack;
  const qint64 g = generation - 1;
  if (g < 2) return App().ColorLightGrey;
  const double m = (static_cast<double>(draw) / 100.0) * static_cast<double>(g - 1);
  double h = 120.0 + 120.0 * m;
  if (h > 240.0) h -= 240.0;
  h /= 240.0;
  double s = 120.0 + 120.0 * m;
  if (s > 240.0) s = 240.0;
  s /= 240.0;
  double v = 0.7 + static_cast<double>(g) * 0.02;
  if (v > 0.9) v = 0.9;
  // A hue beyond a full turn goes round again.
  h = std::fmod(h, 1.0);
  return QColor::fromHsvF(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v), 1.0f);
}

QColor ComputeGroupColor(qint64 seq) {
  if (ToGeneration(seq) > 30) return QColor();
  return GroupColorFormula(seq, GroupColorDraw(seq));
}

namespace {

// The group's colour row written: its first row by name changed, or a new one.
bool WriteGroupColor(Database& db, const QString& name, const QColor& color) {
  RowSetPtr rs = db.Select(kFirstRowByName, {name});
  if (!rs) return false;
  if (!rs->IsEmpty())
    return db.Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"),
                      {ColorToText(color), rs->ColumnAt(0).IntegerValue()});
  DatabaseRow row;
  row.Set(QStringLiteral("GroupName"), name).Set(QStringLiteral("ColorMe"), ColorToText(color));
  return db.AddRow(QStringLiteral("GroupColors"), row) >= 0;
}

void ReportColorError(const DatabaseError& error) {
  if (!FileMethods::SaidPlainly(error)) ReportDatabaseError(QStringLiteral("SetGroupColor"), error.message);
}

void ReportColorError(Database& db) { ReportColorError(db.LastError()); }

// The colour stored in a later slice, once no transaction or work beside
// the window holds it back.
void StoreLater(Database* db, const QString& name, const QColor& color);

}  // namespace

QColor SetGroupColor(const std::shared_ptr<Profile>& current, const QString& groupName) {
  Application& app = App();
  const qint64 seq = toGroupSeq(current ? current->Id : -1, groupName);
  if (seq == -1) return app.ColorBlack;
  const QColor color = ComputeGroupColor(seq);
  if (!color.isValid()) return app.ColorBlack;
  // A project that cannot be written shows the colour without keeping it.
  if (!OpenDb() || app.ReadOnly) return color;
  // Kept once the check or the build beside the window has ended.
  if (app.OwnWritesWait()) {
    CacheColor(groupName, color);
    StoreLater(Db().get(), groupName, color);
    return color;
  }

  if (!WriteGroupColor(*Db(), groupName, color)) {
    ReportColorError(*Db());
    return color;
  }
  CacheColor(groupName, color);
  return color;
}

QColor toGroupColor(const std::shared_ptr<Profile>& current, const QString& groupName) {
  Application& app = App();
  const QString name = StringFunctions::toAlphanumeric(groupName, QStringLiteral("-"));
  if (name.isEmpty()) return app.ColorBlack;
  ColorCache& cache = Cache();
  const auto hit = cache.colors.constFind(name);
  if (hit != cache.colors.constEnd()) return *hit;
  if (!OpenDb()) return app.ColorBlack;
  RowSetPtr rs = Db()->Select(kFirstRowByName, {name});
  if (!rs) return app.ColorBlack;  // not reported: a lookup never interrupts painting
  if (!rs->IsEmpty()) {
    QColor color = TextToColor(rs->ColumnAt(1).StringValue());
    if (!color.isValid()) color = app.ColorBlack;
    cache.colors.insert(name, color);
    return color;
  }
  // Not cached when nothing was stored: another profile may place the group.
  return SetGroupColor(current, name);
}

namespace {

// The colours a list placed for the first time, stored after it is shown:
// the rows are written in the next slice, and their commit (a sync of the
// journal and the file) runs beside the window. A connection in someone
// else's transaction is waited for, never joined; a project switched or
// closed meanwhile gets nothing (the colours are generated again there).
// While the check or the build runs beside the window the task does not
// start: the colours wait for its end.
class ColorStore final : public CooperativeTask {
 public:
  ColorStore() : CooperativeTask(TaskKind::Maintenance, QCoreApplication::instance()) {
    // Nor while the connection is lent to a commit beside the window.
    isHeld = [] {
      const Database* db = Db().get();
      return db && (db->TransactionDepth() > 0 || db->IsLent());
    };
    waiting_.setSingleShot(true);
    connect(&waiting_, &QTimer::timeout, this, [this] { Begin(); });
  }

  void Add(Database* db, const QString& name, const QColor& color) {
    if (db != db_) pending_.clear();
    db_ = db;
    pending_.emplace_back(name, color);
    Begin();
  }

  bool Waiting() const { return waiting_.isActive(); }

 protected:
  void RunSlice(const QElapsedTimer&) override {
    Application& app = App();
    std::vector<std::pair<QString, QColor>> rows = std::exchange(pending_, {});
    Database* db = OpenDb();
    if (!db || db != db_ || app.ReadOnly || rows.empty()) {
      EndSlices();
      return;
    }
    if (!db->Begin()) {
      if (Busy(db->LastError()) || db->IsLent()) return Retry(std::move(rows));
      ReportColorError(*db);
      EndSlices();
      return;
    }
    for (const auto& [name, color] : rows) {
      if (!WriteGroupColor(*db, name, color)) {
        const DatabaseError failed = db->LastError();
        db->Rollback();
        if (Busy(failed)) return Retry(std::move(rows));
        ReportColorError(failed);
        EndSlices();
        return;
      }
    }
    auto error = std::make_shared<DatabaseError>();
    auto written = std::make_shared<std::vector<std::pair<QString, QColor>>>(std::move(rows));
    RunBeside(
        *db,
        [error](Database& d) {
          const bool ok = d.Commit();  // a failed commit has rolled back
          if (!ok) *error = d.LastError();
          return ok;
        },
        [this, error, written](bool ok) {
          if (!ok && Busy(*error)) return Retry(std::move(*written));
          if (!ok) ReportColorError(*error);
          // Colours placed while the commit ran go in the next one.
          if (pending_.empty()) EndSlices();
        });
  }

 private:
  void Begin() {
    if (isRunning() || pending_.empty()) return;
    if (App().OwnWritesWait()) {
      waiting_.start(kWaitMillis);
      return;
    }
    StartSlices();
  }

  // Another connection's write holds the file, or this one reads a
  // snapshot older than that write: the program's own write waits for it.
  static bool Busy(const DatabaseError& error) { return error.code == SQLITE_BUSY; }
  void Retry(std::vector<std::pair<QString, QColor>> rows) {
    pending_.insert(pending_.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    EndSlices();
    waiting_.start(kWaitMillis);
  }

  static constexpr int kWaitMillis = 50;
  Database* db_ = nullptr;
  std::vector<std::pair<QString, QColor>> pending_;
  QTimer waiting_;
};

ColorStore* Store() {
  // Owned by the application object: it ends with the event loop it runs on.
  static QPointer<ColorStore> store;
  if (!store) store = new ColorStore;
  return store;
}

void StoreLater(Database* db, const QString& name, const QColor& color) { Store()->Add(db, name, color); }

}  // namespace

QHash<QString, QColor> toGroupColors(const std::shared_ptr<Profile>& current, const QStringList& groupNames) {
  QHash<QString, QColor> colors;
  Application& app = App();
  const bool connected = OpenDb() != nullptr;
  ColorCache& cache = Cache();
  for (const QString& given : groupNames) {
    if (colors.contains(given)) continue;
    QColor color = app.ColorBlack;
    const QString name = StringFunctions::toAlphanumeric(given, QStringLiteral("-"));
    if (name.isEmpty() || !connected) {
      colors.insert(given, color);
      continue;
    }
    if (const auto hit = cache.colors.constFind(name); hit != cache.colors.constEnd()) {
      colors.insert(given, *hit);
      continue;
    }
    RowSetPtr rs = Db()->Select(kFirstRowByName, {name});
    if (rs && !rs->IsEmpty()) {
      color = TextToColor(rs->ColumnAt(1).StringValue());
      if (!color.isValid()) color = app.ColorBlack;
      cache.colors.insert(name, color);
    } else if (rs) {
      // Not cached when nothing is placed: another profile may place the group.
      const qint64 seq = toGroupSeq(current ? current->Id : -1, name);
      const QColor placed = seq == -1 ? QColor() : ComputeGroupColor(seq);
      if (placed.isValid()) {
        color = placed;
        // A project that cannot be written shows the colour without keeping it.
        if (!app.ReadOnly) {
          cache.colors.insert(name, color);
          Store()->Add(Db().get(), name, color);
        }
      }
    }
    colors.insert(given, color);
  }
  return colors;
}

bool ColorsBeingStored() {
  const ColorStore* store = Store();
  return store->isRunning() || store->Waiting();
}

void FinishStoringColors() { Store()->RunToEnd(); }

qint64 toGroupId(const QString& groupName) {
  if (groupName.isEmpty() || !OpenDb()) return -1;
  RowSetPtr rs = Db()->Select(kFirstRowByName, {groupName});
  if (!rs || rs->IsEmpty()) return -1;
  return rs->ColumnAt(0).IntegerValue();
}

namespace {

bool StoreById(qint64 id, const QColor& color) {
  RowSetPtr rs = GetData(QStringLiteral("Select Id from GroupColors where Id = ?"), {id});
  if (!rs) return false;
  ClearGroupColorCache();
  if (Db()->Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"), {ColorToText(color), id}))
    return true;
  FileMethods::myDatabaseException(QStringLiteral("Globals/UpdateGroup"), Db()->LastError(), false);
  return false;
}

bool StoreByName(const QString& groupName, const QColor& color) {
  if (!OpenDb()) return false;
  ClearGroupColorCache();
  RowSetPtr rs = Db()->Select(kFirstRowByName, {groupName});
  bool ok = rs != nullptr;
  if (ok && !rs->IsEmpty()) {
    ok = Db()->Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"),
                       {ColorToText(color), rs->ColumnAt(0).IntegerValue()});
  } else if (ok) {
    DatabaseRow row;
    row.Set(QStringLiteral("GroupName"), groupName).Set(QStringLiteral("ColorMe"), ColorToText(color));
    ok = Db()->AddRow(QStringLiteral("GroupColors"), row) >= 0;
  }
  if (!ok) FileMethods::myDatabaseException(QStringLiteral("Globals/UpdateGroup"), Db()->LastError(), false);
  return ok;
}

}  // namespace

void UpdateGroup(qint64 id, const QColor& color) { StoreById(id, color); }

void UpdateGroup(const QString& groupName, const QColor& color) { StoreByName(groupName, color); }

bool ChangeGroupColor(const std::shared_ptr<Profile>& current, const QString& groupName, bool byId,
                      const ColorPicker& pick) {
  if (!pick) return false;
  const QColor chosen = pick(QStringLiteral("Select a Color"), toGroupColor(current, groupName));
  if (!chosen.isValid()) return false;
  if (byId) {
    const qint64 id = toGroupId(groupName);
    return id >= 0 && StoreById(id, chosen);
  }
  return StoreByName(groupName, chosen);
}

void ResetGrpColors(const std::shared_ptr<Profile>& current) {
  Application& app = App();
  if (!Utilities::YesNo(app.Main().Window(), QStringLiteral("Reset Group Colors"),
                        QStringLiteral("Do you want to reset group colors to default colors"),
                        QStringLiteral("Note that this will change the group colors for all profiles")))
    return;
  ClearGroupColorCache();
  dbExecute(QStringLiteral("Delete from GroupColors"));
  if (!current || !OpenDb()) return;
  RowSetPtr rs = GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ? Order By Seq, Id"),
                         {current->RelativeId});
  if (!rs) return;
  // One transaction keeps the many small writes fast.
  Transaction tx(*Db());
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString name = rs->ColumnAt(0).StringValue();
    if (name.isEmpty()) continue;  // no group; lookups never ask for a blank name
    SetGroupColor(current, name);
  }
  if (!tx.Commit()) ClearGroupColorCache();
}

}  // namespace GroupMethods
