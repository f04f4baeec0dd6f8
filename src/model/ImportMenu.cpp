/*
 * Turns rows of Templates into menu entries held in memory. Build collects the provider names from
 * one read, then BuildProvider queries again for each name and walks that provider's rows with the
 * row set's cursor. The walk also writes, since it removes templates it cannot label, so building
 * the menu can change the table.
 */
#include "model/ImportMenu.h"

#include "common/FileMethods.h"
#include "core/ProjectDatabase.h"

namespace ImportMenu {

namespace {

// Trimmed, without empties, sorted ignoring case, repeats (ignoring case) dropped.
QStringList SortedDistinct(QStringList names) {
  QStringList out;
  for (QString& n : names) {
    n = n.trimmed();
    if (!n.isEmpty()) out << n;
  }
  // A stable sort keeps spellings that differ only in case in their incoming order, so the loop
  // below keeps the first met: "b", " A", "a" gives "A", "b".
  std::stable_sort(out.begin(), out.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList unique;
  for (const QString& n : out) {
    if (unique.isEmpty() || unique.last().compare(n, Qt::CaseInsensitive) != 0) unique << n;
  }
  return unique;
}

}  // namespace

std::optional<ProviderMenu> BuildProvider(const QString& provider, const QString& errorContext) {
  RowSetPtr rs = GetData(
      QStringLiteral("Select * from Templates where Provider = ? Order By DataSource, Description, Id"), {provider});
  if (!rs) return std::nullopt;
  ProviderMenu menu;
  menu.Provider = provider;
  // Starting from the first row's source keeps a separator from opening the menu; sources 1, 1, 2
  // give two entries, a separator, then one.
  QString group = rs->Column(QStringLiteral("DataSource")).StringValue();
  rs->MoveToFirstRow();
  while (!rs->AfterLastRow()) {
    const QString source = rs->Column(QStringLiteral("DataSource")).StringValue();
    if (source.compare(group, Qt::CaseInsensitive) != 0) {
      menu.Entries.push_back(Entry{true, QString(), QString(), -1});
      group = source;
    }
    const QString description = rs->Column(QStringLiteral("Description")).StringValue();
    if (description.trimmed().isEmpty()) {
      // RemoveRow drops the row from the set and leaves the cursor on the next one.
      if (!rs->RemoveRow()) {
        FileMethods::myDatabaseException(errorContext, Db()->LastError(), false);
        return std::nullopt;
      }
      // Moving on here as well would skip the row that follows the removed one.
      continue;
    }
    menu.Entries.push_back(Entry{false, description, rs->Column(QStringLiteral("Provider")).StringValue(),
                                 rs->Column(QStringLiteral("Id")).IntegerValue()});
    rs->MoveToNextRow();
  }
  return menu;
}

std::optional<std::vector<ProviderMenu>> Build(const QString& errorContext) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Templates Order By Provider, Id"));
  if (!rs) return std::nullopt;
  QStringList providers;
  for (int r = 0; r < rs->RowCount(); ++r) providers << rs->At(r, QStringLiteral("Provider")).StringValue();
  std::vector<ProviderMenu> out;
  for (const QString& provider : SortedDistinct(providers)) {
    if (auto menu = BuildProvider(provider, errorContext)) out.push_back(std::move(*menu));
  }
  return out;
}

}  // namespace ImportMenu
