#pragma once
// One fuzz input for the import line routines: a template choice byte, then
// one raw input line (UTF-8). Shared by the fuzz target and the replay test.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/ConvertToTabDelimitedLine.h"
#include "core/App.h"
#include "import/engine/ImportEngine.h"

namespace import_fuzz {

struct Kind {
  const char* table;
  const char* map;
  const char* source;
  const char* location;
};

// Relatives, segments (base pairs, and MyHeritage with the current profile),
// shared-match totals, triangulations and ancestor lists.
inline const Kind kKinds[] = {
    {"Relatives", "36:1;26:2;27:3;28:4;31:7;32:16;33:17;34:13;37:8;40:9;38:15;39:14;41:5;42:18;47:6;48:10;29:12;49:11",
     "23andMe", "Find Profile in File"},
    {"DNA Segments", "8:1;9:2;12:3;13:4;14:5;15:6;16:7", "FTDNA", "Not Applicable"},
    {"DNA Segments", "8:1;10:2;12:3;13:4;14:5;15:6;16:7;31:8;42:9;61:10", "MyHeritage", "Use Current Profile"},
    {"ICWs", "8:1;9:2;15:3;60:4;61:5", "23andMe", "Not Applicable"},
    {"ICWs", "8:1;9:2;12:3;13:4;14:5;15:6", "GedMatch", "Use Current Profile"},
    {"Ahnentafel", "1:1;2:2;3:3;51:4;52:5;4:6;6:7;5:8;7:9", "CoA", "Not Applicable"},
};

// Configures the engine for the chosen template and runs the line through
// conversion and its line routine. The caller wraps it in a transaction it
// rolls back; the run's caches are dropped again here.
inline void RunImportLine(ImportEngine& engine, const QByteArray& input) {
  if (input.isEmpty()) return;
  const Kind& k = kKinds[static_cast<uint8_t>(input[0]) % (sizeof(kKinds) / sizeof(kKinds[0]))];
  auto t = std::make_shared<DataTemplate>();
  t->Provider = QStringLiteral("Fuzz");
  t->Description = QString::fromLatin1(k.table);
  t->DatabaseTable = QString::fromLatin1(k.table);
  t->DataSource = QString::fromLatin1(k.source);
  t->InputColumns = QString::fromLatin1(k.map);
  t->InputType = QStringLiteral(".csv");
  t->ProfileLocation = QString::fromLatin1(k.location);
  engine.LogFileAvailable = false;
  engine.CurrentTemplate = t;
  engine.rIds.clear();
  engine.StartComputations(App().Main().CurrentProfile(), t->Provider, t->Description);
  engine.PrepareRun();
  const QString line = ImportLines::ConvertToTabDelimitedLine(QString::fromUtf8(input.mid(1))).trimmed();
  if (!line.isEmpty()) engine.ProcessLine(line);
  engine.FinishRun();
  engine.TakePosted();  // nothing handles the progress posts here
}

}  // namespace import_fuzz
