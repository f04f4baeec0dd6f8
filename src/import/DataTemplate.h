#pragma once
// One import template in memory, built from a Templates row, and the one
// reader of its field-to-column map ("key:column;key:column").

#include <QString>
#include <vector>

class RowSet;

class DataTemplate {
 public:
  DataTemplate() = default;
  // From the current row of a "Select * from Templates" row set. Null, or a
  // set after its last row, keeps the defaults. A NULL text reads as empty,
  // a NULL flag as false.
  explicit DataTemplate(const RowSet* rs);

  QString DatabaseTable;
  QString DataSource;
  QString Description;
  bool HasHeaderRow = false;
  qint64 Id = -1;
  QString InputColumns;
  QString InputType;
  QString Instructions;
  QString ProfileLocation;
  QString Provider;
  bool SaveStats = true;  // the RecordImport column
};

// One usable entry of a field-to-column map.
struct FieldMapEntry {
  qint64 Key = 0;      // a catalogue key
  qint64 Column = 0;   // a 1-based column of the field line
  QString ColumnText;  // the column as written
};

namespace FieldMap {
// Splits at ";" and each entry at ":"; entries without exactly two parts
// are skipped. Key and column are their texts' leading numbers (0 when a
// text does not start with one), in map order.
std::vector<FieldMapEntry> Read(const QString& map);
}  // namespace FieldMap
