#pragma once
// What the Import Data menu offers, read from the Templates table: one
// submenu per provider, the provider's templates grouped by data source.

#include <QString>
#include <optional>
#include <vector>

namespace ImportMenu {

// One line of a provider's submenu: a template, or a separator between two
// data sources.
struct Entry {
  bool Separator = false;
  QString Description;  // the menu text, exactly as stored
  QString Provider;     // the item's tag: the row's Provider
  qint64 TemplateId = -1;
};

struct ProviderMenu {
  QString Provider;  // trimmed; the submenu reads "From " and this
  std::vector<Entry> Entries;
};

// The providers, sorted and each once, with their entries. Nothing when the
// Templates table gives no row (or the read failed, already reported):
// the menu then stays empty, without "Import Results Page". A template
// whose Description is blank is deleted from the table on the way. A
// provider whose own read fails is reported (a failed delete under
// errorContext, the main window's title) and left out.
std::optional<std::vector<ProviderMenu>> Build(const QString& errorContext);

// One provider's submenu; nothing when no template has exactly that
// Provider or the read failed.
std::optional<ProviderMenu> BuildProvider(const QString& provider, const QString& errorContext);

}  // namespace ImportMenu
