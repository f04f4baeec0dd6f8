/*
 * Carries a template between its stored form and an editable grid. BuildRows makes the rows,
 * ApplyStoredMap fills them from the map text, and ApplyTypedColumns has to come after it so that
 * typed cells win; JoinColumns turns the result back into map text. SaveTemplate does not run the
 * tests of CheckTemplate itself. It looks up the row to replace and leaves the writing to
 * StoreTemplate, while the remaining functions read or delete stored rows.
 */
#include "import/TemplateEditing.h"

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"

namespace TemplateEditing {

const QStringList& InputTypeRows() {
  static const QStringList rows{QStringLiteral("Input Type"), QStringLiteral(".csv"), QStringLiteral("Paste")};
  return rows;
}

const QStringList& DataTypeRows() {
  // OfferedItems compares these texts with the records in the catalogue, so a type reworded only
  // here would be offered no items.
  static const QStringList rows{QStringLiteral("Select Data Type"), QStringLiteral("Ahnentafel"),
                                QStringLiteral("DNA Segments"), QStringLiteral("Relatives"), QStringLiteral("ICWs")};
  return rows;
}

const QStringList& ProfileLocationRows() {
  // "Use Current Profile" is also spelled out in OfferedItems, and the two must stay equal for the
  // profile items to be left out.
  static const QStringList rows{QStringLiteral("Select Profile Location"), QStringLiteral("Use Current Profile"),
                                QStringLiteral("Find Profile in File"), QStringLiteral("Not Applicable")};
  return rows;
}

int FindRow(const QStringList& rows, const QString& text, int from) {
  // A negative start is raised to 0; a start past the end skips the loop and gives -1.
  for (int i = std::max(from, 0); i < rows.size(); ++i)
    if (rows[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::vector<GridRow> BuildRows(const std::vector<ImportItem>& items, const QString& dataType,
                               const QString& profileLocation, const QString& sourceName) {
  std::vector<GridRow> rows;
  for (const ImportItem& item : ImportCatalogue::OfferedItems(items, dataType, profileLocation, sourceName))
    rows.push_back({item.Key, item.Name, QString(), QString()});
  return rows;
}

void ApplyStoredMap(std::vector<GridRow>& rows, const QString& map) {
  for (QStringView piece : QStringView(map).split(QLatin1Char(';'))) {
    if (piece.isEmpty()) continue;
    const auto parts = piece.split(QLatin1Char(':'));
    if (parts.size() != 2) continue;
    for (GridRow& row : rows) {
      // The keys are compared as text, so "8:3" fills the row of key 8 but "08:3" fills none. With
      // "8:3;8:5" that row ends up with "5".
      if (QString::number(row.Key) == parts[0]) {
        row.Column = parts[1].toString();
        break;
      }
    }
  }
}

void ApplyTypedColumns(std::vector<GridRow>& rows, const TypedColumns& typed) {
  // An empty typed text counts as well: it clears a column that the stored map had filled. Typed
  // keys without a row are ignored here and stay in the map.
  for (GridRow& row : rows)
    if (const auto it = typed.find(row.Key); it != typed.end()) row.Column = it->second;
}

QString JoinColumns(const std::vector<GridRow>& rows) {
  QStringList pieces;
  // Rows 8 with "3", 9 with "" and 10 with "0" give just "8:3". The text goes out as typed, so
  // ApplyStoredMap later shows the user the same cell.
  for (const GridRow& row : rows)
    if (Utilities::toNumber(row.Column) > 0) pieces << QString::number(row.Key) + QLatin1Char(':') + row.Column;
  return pieces.join(QLatin1Char(';'));
}

QString CheckTemplate(const TemplateValues& values, bool sourceChosen, bool dataTypeChosen,
                      const std::vector<GridRow>& rows, const std::vector<ImportItem>& items) {
  if (values.Provider.trimmed().isEmpty()) return QStringLiteral("Please enter submenu name");
  if (!sourceChosen) return QStringLiteral("Please select Source");
  if (!dataTypeChosen) return QStringLiteral("Please select Data Type");
  if (values.Description.trimmed().isEmpty()) return QStringLiteral("Please enter Template Description");
  if (values.Instructions.trimmed().isEmpty()) return QStringLiteral("Please enter Template Instructions");
  for (const GridRow& row : rows) {
    if (!row.Column.trimmed().isEmpty()) continue;
    // A grid row does not know whether it is required, so the flag is looked up by key in the
    // catalogue list. Items that are not offered have no row and are never asked for.
    for (const ImportItem& item : items)
      if (item.Key == row.Key && item.Required) return QStringLiteral("Please enter a column # for ") + item.Name;
  }
  return QString();
}

bool SaveTemplate(const TemplateValues& v) {
  Application& app = App();
  // Ordering by Id makes the oldest Id the one replaced when several descriptions match.
  RowSetPtr all = GetData(QStringLiteral("Select Id, Description from Templates order by Id"));
  // A failed read is already reported; adding now could leave two rows.
  if (!all && ReadState::LastReadFailed()) return false;
  // Stays -1 when nothing matches, which tells StoreTemplate to add without deleting.
  qint64 oldId = -1;
  if (all) {
    for (int r = 0; r < all->RowCount(); ++r) {
      if (all->At(r, QStringLiteral("Description")).StringValue().compare(v.Description, Qt::CaseInsensitive) == 0) {
        oldId = all->At(r, QStringLiteral("Id")).IntegerValue();
        break;
      }
    }
  }
  if (!StoreTemplate(v, oldId, QString())) return false;
  app.Main().SetStatus(QStringLiteral("Template activated"));
  return true;
}

bool StoreTemplate(const TemplateValues& v, qint64 oldId, const QString& place) {
  if (!Db()) return false;
  Database& db = *Db();
  Transaction tx(db);
  DatabaseRow row;
  row.Set(QStringLiteral("Provider"), v.Provider)
      .Set(QStringLiteral("DataSource"), v.DataSource)
      .Set(QStringLiteral("Description"), v.Description)
      .Set(QStringLiteral("InputType"), v.InputType)
      .Set(QStringLiteral("DatabaseTable"), v.DatabaseTable)
      .Set(QStringLiteral("Instructions"), v.Instructions)
      .Set(QStringLiteral("ProfileLocation"), v.ProfileLocation)
      .Set(QStringLiteral("InputColumns"), v.InputColumns)
      .Set(QStringLiteral("HasHeaderRow"), v.HasHeaderRow ? 1 : 0)
      .Set(QStringLiteral("RecordImport"), v.RecordImport ? 1 : 0);
  // Adding first gives the row a new Id and keeps the old row on failure.
  bool ok = tx.IsActive() && db.AddRow(QStringLiteral("Templates"), row) > 0;
  // The old row is deleted by Id, not by description, since the row just added may carry the same
  // description.
  if (ok && oldId >= 0) ok = db.DeleteRow(QStringLiteral("Templates"), oldId);
  if (ok) ok = tx.Commit();
  if (!ok) {
    // The error is fetched before the rollback, so the report describes the step that failed even
    // if rolling back changes the last error.
    const DatabaseError error = db.LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(place, error, false);
  }
  return ok;
}

std::vector<DataTemplate> SavedTemplates() {
  std::vector<DataTemplate> out;
  RowSetPtr rs = GetData(QStringLiteral("Select * from Templates"));
  if (!rs) return out;
  out.reserve(static_cast<size_t>(rs->RowCount()));
  // Each DataTemplate reads the row the set currently stands on, so it has to be built before the
  // set moves on.
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) out.emplace_back(rs.get());
  return out;
}

std::optional<DataTemplate> TemplateByDescription(const QString& description) {
  // Binding the description as a parameter lets it contain quotes without breaking the statement.
  RowSetPtr rs = GetData(QStringLiteral("Select * from Templates where Description = ?"), {description});
  if (!rs || rs->IsEmpty()) return std::nullopt;
  return DataTemplate(rs.get());
}

bool RemoveAllTemplates() { return dbExecute(QStringLiteral("Delete from Templates")); }

bool RemoveTemplates(const std::vector<qint64>& ids) {
  bool all = true;
  // The delete stands before "&& all" so that it runs for every id; the other way round, the first
  // failure would skip the rest.
  for (qint64 id : ids) all = dbExecute(QStringLiteral("Delete from Templates where Id = ?"), {id}) && all;
  return all;
}

}  // namespace TemplateEditing
