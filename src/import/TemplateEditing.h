#pragma once
// The template editor's rules on plain values: the rows of its mapping
// grid, putting a stored map onto them and joining them back, the checks
// before a save, and storing a template in place of one of the same
// description.

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "import/DataTemplate.h"
#include "import/ImportItem.h"

// One row of the mapping grid.
struct GridRow {
  qint64 Key = 0;     // the catalogue key (the row's tag)
  QString Name;       // "Data Item"
  QString Column;     // as typed; empty when not mapped
  QString TestValue;  // what the test line gave
};

// What the editor shows, as a Templates row stores it.
struct TemplateValues {
  QString Provider;
  QString DataSource;
  QString Description;
  QString InputType;
  QString DatabaseTable;
  QString Instructions;
  QString ProfileLocation;
  QString InputColumns;
  bool HasHeaderRow = false;
  bool RecordImport = true;
};

namespace TemplateEditing {
// The rows of the three fixed pop-ups; row 0 is the heading that means
// nothing is chosen.
const QStringList& InputTypeRows();
const QStringList& DataTypeRows();
const QStringList& ProfileLocationRows();
// The index of the first row equal to text ignoring letter case, from row
// `from` on; -1 when none.
int FindRow(const QStringList& rows, const QString& text, int from = 0);

// The grid's rows for the choices, in catalogue order, columns empty.
std::vector<GridRow> BuildRows(const std::vector<ImportItem>& items, const QString& dataType,
                               const QString& profileLocation, const QString& sourceName);
// Puts the pieces of a stored map onto the rows: a piece fills the first row
// whose key, in decimal, equals its key text exactly; the column text is
// taken unchanged; a later piece of the same key wins. Empty pieces, pieces
// without exactly one ":" and keys without a row are passed over.
void ApplyStoredMap(std::vector<GridRow>& rows, const QString& map);
// What the user typed into the "Column" cells, by catalogue key.
using TypedColumns = std::map<qint64, QString>;
// Puts what was typed onto the rows that are offered, over the stored map.
void ApplyTypedColumns(std::vector<GridRow>& rows, const TypedColumns& typed);
// "key:column" for every row whose column's leading number is above 0, in
// row order, joined by ";"; the column text as typed.
QString JoinColumns(const std::vector<GridRow>& rows);

// The Save button's checks in order; the message of the first that fails,
// or empty. sourceChosen and dataTypeChosen: the pop-ups are past row 0.
QString CheckTemplate(const TemplateValues& values, bool sourceChosen, bool dataTypeChosen,
                      const std::vector<GridRow>& rows, const std::vector<ImportItem>& items);

// Stores the template as a new row (new Id) and removes the first stored
// row whose description equals it ignoring letter case, in one transaction:
// a failed add keeps the old row. Writes "Template activated" into the
// status line. A database error is reported with an empty place; false then.
bool SaveTemplate(const TemplateValues& values);
// Adds the template as a new row and then removes the row oldId (when not
// -1), in one transaction. A database error is reported under place, and
// nothing changes; false then.
bool StoreTemplate(const TemplateValues& values, qint64 oldId, const QString& place);

// Every stored template, in the order the table gives them; none after a
// failed read (reported).
std::vector<DataTemplate> SavedTemplates();
// The first stored template of exactly this description; nothing when there
// is none or the read failed.
std::optional<DataTemplate> TemplateByDescription(const QString& description);
// Removes every stored template, or those of the ids, each on its own; false
// when a removal failed (each reported).
bool RemoveAllTemplates();
bool RemoveTemplates(const std::vector<qint64>& ids);
}  // namespace TemplateEditing
