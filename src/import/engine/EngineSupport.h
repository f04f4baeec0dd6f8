#pragma once
// What the files of the import engine share: field and number rules, the
// time stamp of the log, the options as the user set them, and the caches
// of one run.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/UserOptions.h"
#include "import/engine/ImportEngine.h"
#include "model/Match.h"
#include "model/Relative.h"
#include "model/SourceMethods.h"

namespace EngineSupport {

bool Same(const QString& a, const QString& b);

// The leading number of a field; a text too large for a double reads as 0.
double Num(const QString& text);

qint64 Trunc(double v);

QString DateTimeText();

// The options as the user set them, read afresh for every line.
const UserOptions& Options();

}  // namespace EngineSupport

// The caches of one run, read once at its start.
struct ImportEngine::RunCache {
  qint64 sourceCode = SourceMethods::UnknownSource;
  bool divideBasePairs = false;
  bool isMyHeritage = false;
  bool is23andMe = false;
  QString prefix23;
  // The map holds views of the keys' text: the stored keys side by side in
  // one text per part of the read, the keys this run added in addedKeys. A
  // project's hundred thousand keys then cost a few allocations instead of
  // one each, to build and to free.
  QList<QString> keyTexts;
  QList<QString> addedKeys;
  bool readKeys = false;  // the key read has parts left
  // The keys are looked up one by one as lines name them (into keys), not
  // read first; missedKey is the last one no row held.
  bool keysOnDemand = false;
  std::optional<QString> missedKey;
  qint64 keysAfter = std::numeric_limits<qint64>::min();  // the last key row's Id read
  QHash<QStringView, KeyEntry> keys;
  QHash<qint64, qint64> profileOfRelative;
  QHash<QString, qint64> kitProfiles;  // kit key -> profile, filled as asked
  std::vector<MapEntry> entries;
  QString profileKitKey, profileName;
  qint64 profileRelativeId = -1;
  std::unique_ptr<SegmentWriter> writer;
  std::unique_ptr<RelativeImportScope> scope;
  QSet<qint64> addedRelatives;  // relatives this run's relative lines added
};
