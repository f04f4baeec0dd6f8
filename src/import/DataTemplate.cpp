/*
 * Turns database rows and stored map text into plain values: the constructor copies the current
 * row column by column, and Read parses the kind of text that such a row carries in InputColumns.
 */
#include "import/DataTemplate.h"

#include <QStringView>

#include "common/TextUtilities.h"
#include "core/Database.h"

DataTemplate::DataTemplate(const RowSet* rs) {
  // Leaving here keeps Id at -1 and SaveStats at true.
  if (!rs || rs->AfterLastRow()) return;
  auto text = [rs](const char* column) { return rs->Column(QLatin1String(column)).StringValue(); };
  Id = rs->Column(QStringLiteral("Id")).IntegerValue();
  Provider = text("Provider");
  DataSource = text("DataSource");
  Description = text("Description");
  InputType = text("InputType");
  DatabaseTable = text("DatabaseTable");
  Instructions = text("Instructions");
  ProfileLocation = text("ProfileLocation");
  InputColumns = text("InputColumns");
  HasHeaderRow = rs->Column(QStringLiteral("HasHeaderRow")).BooleanValue();
  SaveStats = rs->Column(QStringLiteral("RecordImport")).BooleanValue();
}

namespace FieldMap {

std::vector<FieldMapEntry> Read(const QString& map) {
  std::vector<FieldMapEntry> out;
  for (QStringView piece : QStringView(map).split(QLatin1Char(';'))) {
    const auto parts = piece.split(QLatin1Char(':'));
    if (parts.size() != 2) continue;
    const QString column = parts[1].toString();
    // "8:3;9:x;10" gives {8, 3, "3"} and {9, 0, "x"}; "10" has only one part and is dropped, as is
    // the single empty piece of an empty map.
    out.push_back({Utilities::toInt(parts[0].toString()), Utilities::toInt(column), column});
  }
  return out;
}

}  // namespace FieldMap
