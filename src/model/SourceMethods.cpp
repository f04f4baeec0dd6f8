#include "model/SourceMethods.h"

#include <QSet>
#include <cmath>

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

namespace SourceMethods {

namespace {

// The first source with the code; later ones with the same code never count.
const Sources* Find(int code) {
  for (const auto& s : App().SourceList) {
    if (s && s->SourceCode == code) return s.get();
  }
  return nullptr;
}

}  // namespace

QString ToSourceName(int code) {
  const Sources* s = Find(code);
  return s ? s->Name : QString();
}

QString ToSourceShortName(int code) {
  const Sources* s = Find(code);
  return s ? s->ShortName : QString();
}

int ToSourceCode(const QString& name) {
  for (const auto& s : App().SourceList) {
    if (s && s->Name.compare(name, Qt::CaseInsensitive) == 0) return s->SourceCode;
  }
  return UnknownSource;
}

bool IsKnownSource(const QString& name) { return ToSourceCode(name) != UnknownSource; }

QColor ColorMe(int code) {
  const Sources* s = Find(code);
  return s ? s->ColorMe : App().ColorBlack;
}

QColor ColorMe(double code) {
  if (!std::isfinite(code) || code >= 2147483648.0 || code <= -2147483649.0) return App().ColorBlack;
  return ColorMe(static_cast<int>(std::trunc(code)));
}

QColor toSourceColor(int code) {
  const Sources* s = Find(code);
  return s ? s->ColorMe : QColor(0, 0, 0);
}

bool HasSegmentData(int code) {
  const Sources* s = Find(code);
  return s && s->HasSegmentData;
}

bool NoSegmentData(int code) {
  const Sources* s = Find(code);
  return s && !s->HasSegmentData;
}

std::optional<std::vector<std::shared_ptr<Sources>>> GetSources() {
  std::vector<std::shared_ptr<Sources>> list;
  if (!OpenDb()) return list;
  RowSetPtr rs = Db()->Select(QStringLiteral("Select * from Sources Order By SourceName, Id"));
  if (!rs) {
    FileMethods::myDatabaseException(QStringLiteral("GetSources"), Db()->LastError(), false);
    return std::nullopt;
  }
  // The SQL order is the engine's (letter case counts), so names that differ
  // only in case need not stand together: every name listed so far counts.
  QSet<QString> listed{QString()};  // an empty name is never listed
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString name = rs->Column(QStringLiteral("SourceName")).StringValue().toLower();
    if (listed.contains(name)) continue;
    if (rs->Column(QStringLiteral("SourceCode")).IntegerValue() < 0) continue;
    list.push_back(std::make_shared<Sources>(*rs));
    listed.insert(name);
  }
  return list;
}

std::vector<PopupEntry> SourcePopupEntries(bool includeAll) {
  std::vector<PopupEntry> rows;
  rows.push_back({QStringLiteral("Select Source"), SelectSourceTag});
  for (const auto& s : App().SourceList) {
    // "Combined" is never offered; a negative code would read as the prompt row.
    if (s && s->SourceCode > 0) rows.push_back({s->Name, s->SourceCode});
  }
  if (includeAll) rows.push_back({QStringLiteral("All Sources"), AllSourcesTag});
  return rows;
}

bool IsStoredSourceName(const QString& name) {
  return GetData(QStringLiteral("Select * from Sources where SourceName = ?"), {name}) != nullptr;
}

}  // namespace SourceMethods
