// Group colours: generated once from the group's place in the current
// profile's ahnentafel, then kept by name in GroupColors.

#include <QRandomGenerator>
#include <cmath>
#include <optional>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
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
  const Database* db = App().db.get();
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

QColor SetGroupColor(const std::shared_ptr<Profile>& current, const QString& groupName) {
  Application& app = App();
  const qint64 seq = toGroupSeq(current ? current->Id : -1, groupName);
  if (seq == -1) return app.ColorBlack;
  const QColor color = ComputeGroupColor(seq);
  if (!color.isValid()) return app.ColorBlack;
  // A project that cannot be written shows the colour without keeping it.
  if (!app.db || !app.isConnected || app.ReadOnly) return color;

  auto fail = [&]() {
    if (!FileMethods::SaidReadOnly(app.db->LastError()))
      ReportDatabaseError(QStringLiteral("SetGroupColor"), app.db->ErrorMessage());
  };
  RowSetPtr rs = app.db->Select(kFirstRowByName, {groupName});
  if (!rs) {
    fail();
    return color;
  }
  bool ok;
  if (!rs->IsEmpty()) {
    ok = app.db->Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"),
                         {ColorToText(color), rs->ColumnAt(0).IntegerValue()});
  } else {
    DatabaseRow row;
    row.Set(QStringLiteral("GroupName"), groupName).Set(QStringLiteral("ColorMe"), ColorToText(color));
    ok = app.db->AddRow(QStringLiteral("GroupColors"), row) >= 0;
  }
  if (!ok) {
    fail();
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
  if (!app.db || !app.isConnected || app.isClosing) return app.ColorBlack;
  RowSetPtr rs = app.db->Select(kFirstRowByName, {name});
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

QHash<QString, QColor> toGroupColors(const std::shared_ptr<Profile>& current, const QStringList& groupNames) {
  QHash<QString, QColor> colors;
  Application& app = App();
  std::optional<Transaction> tx;
  if (app.db && app.isConnected && !app.isClosing) tx.emplace(*app.db);
  for (const QString& name : groupNames)
    if (!colors.contains(name)) colors.insert(name, toGroupColor(current, name));
  if (tx && tx->IsActive() && !tx->Commit() && !FileMethods::SaidReadOnly(app.db->LastError()))
    ReportDatabaseError(QStringLiteral("SetGroupColor"), app.db->ErrorMessage());
  return colors;
}

qint64 toGroupId(const QString& groupName) {
  if (groupName.isEmpty() || !App().db || !App().isConnected) return -1;
  RowSetPtr rs = App().db->Select(kFirstRowByName, {groupName});
  if (!rs || rs->IsEmpty()) return -1;
  return rs->ColumnAt(0).IntegerValue();
}

namespace {

bool StoreById(qint64 id, const QColor& color) {
  Application& app = App();
  RowSetPtr rs = app.GetData(QStringLiteral("Select Id from GroupColors where Id = ?"), {id});
  if (!rs) return false;
  ClearGroupColorCache();
  if (app.db->Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"), {ColorToText(color), id}))
    return true;
  FileMethods::myDatabaseException(QStringLiteral("Globals/UpdateGroup"), app.db->LastError(), false);
  return false;
}

bool StoreByName(const QString& groupName, const QColor& color) {
  Application& app = App();
  if (!app.db || !app.isConnected) return false;
  ClearGroupColorCache();
  RowSetPtr rs = app.db->Select(kFirstRowByName, {groupName});
  bool ok = rs != nullptr;
  if (ok && !rs->IsEmpty()) {
    ok = app.db->Execute(QStringLiteral("Update GroupColors set ColorMe = ? where Id = ?"),
                         {ColorToText(color), rs->ColumnAt(0).IntegerValue()});
  } else if (ok) {
    DatabaseRow row;
    row.Set(QStringLiteral("GroupName"), groupName).Set(QStringLiteral("ColorMe"), ColorToText(color));
    ok = app.db->AddRow(QStringLiteral("GroupColors"), row) >= 0;
  }
  if (!ok) FileMethods::myDatabaseException(QStringLiteral("Globals/UpdateGroup"), app.db->LastError(), false);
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
  app.dbExecute(QStringLiteral("Delete from GroupColors"));
  if (!current || !app.db) return;
  RowSetPtr rs = app.GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ? Order By Seq"),
                             {current->RelativeId});
  if (!rs) return;
  // One transaction keeps the many small writes fast.
  Transaction tx(*app.db);
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString name = rs->ColumnAt(0).StringValue();
    if (name.isEmpty()) continue;  // no group; lookups never ask for a blank name
    SetGroupColor(current, name);
  }
  if (!tx.Commit()) ClearGroupColorCache();
}

}  // namespace GroupMethods
