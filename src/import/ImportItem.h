#pragma once
// The import field catalogue: the 41 data items a template can map to input
// columns, by key. Keys are stored inside every template's map, so they
// never change meaning.

#include <QString>
#include <vector>

struct ImportItem {
  ImportItem() = default;
  // The argument order is the historical one: Source before Record2.
  ImportItem(qint64 key, const QString& name, const QString& record, const QString& source = QString(),
             const QString& record2 = QString(), bool required = false)
      : Key(key), Name(name), Record(record), Record2(record2), Required(required), Source(source) {}

  qint64 Key = 0;
  QString Name;
  QString Record;   // "Ahnentafel", "DNA Segments" or "Relatives"
  QString Record2;  // a second data type that may offer the item, or empty
  bool Required = false;
  QString Source;  // when set, offered only for this source's name
};

namespace ImportCatalogue {
// The 41 entries in catalogue order.
const std::vector<ImportItem>& Items();

// The entries a template offers for data type T, profile location P and
// source S, in catalogue order. Texts compare ignoring letter case.
std::vector<ImportItem> OfferedItems(const std::vector<ImportItem>& items, const QString& dataType,
                                     const QString& profileLocation, const QString& sourceName);

// The first entry of the key, or null.
const ImportItem* Find(const std::vector<ImportItem>& items, qint64 key);
}  // namespace ImportCatalogue
