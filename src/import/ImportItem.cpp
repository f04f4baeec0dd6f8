/*
 * Holds the fixed table of data items and picks from it those that suit a template. Build turns
 * the table into ImportItem values once, and Items hands out that one shared list. OfferedItems
 * and Find work on whatever list the caller passes, so they depend on no shared state. Table order
 * carries through to the offered items.
 */
#include "import/ImportItem.h"

namespace ImportCatalogue {

namespace {
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::vector<ImportItem> Build() {
  const QString A = QStringLiteral("Ahnentafel");
  const QString D = QStringLiteral("DNA Segments");
  const QString I = QStringLiteral("ICWs");
  const QString R = QStringLiteral("Relatives");
  const QString none;
  struct Row {
    qint64 key;
    const char* name;
    // The records are references to the local strings of Build, which is enough because the rows
    // are copied into items before Build returns.
    const QString& record;
    const QString& record2;
    bool required;
  };
  // Keys are neither sorted nor contiguous, and names repeat ("Email" is both 17 and 31), so only
  // the key identifies an entry.
  const Row rows[] = {
      {1, "Relative Key", A, none, true},
      {2, "Ahnentafel Sequence", A, none, true},
      {3, "Ancestor Full Name", A, none, false},
      {51, "Ancestor Given Name", A, none, false},
      {52, "Ancestor Surname", A, none, false},
      {4, "Ancestor Birth", A, none, false},
      {6, "Ancestor Birth Place", A, none, false},
      {5, "Ancestor Death", A, none, false},
      {7, "Ancestor Death Place", A, none, false},
      {8, "Relative Key 1", D, I, true},
      {9, "Relative Key 2", D, I, true},
      {10, "Relative Name 1", D, I, false},
      {11, "Relative Name 2", D, I, false},
      {12, "Chromosome", D, I, false},
      {13, "Start Point", D, I, false},
      {14, "End Point", D, I, false},
      {15, "cMs", D, I, false},
      {16, "SNPs", D, I, false},
      {17, "Email", D, none, false},
      {60, "# Segments", D, I, false},
      {61, "Largest Segment", D, I, false},
      {36, "Profile Key", R, none, true},
      {26, "Primary Key", R, none, true},
      {50, "Secondary Key", R, none, false},
      {27, "Relative Name", R, none, true},
      {28, "Contact Name", R, none, false},
      {31, "Email", R, D, false},
      {32, "Heritage", R, none, false},
      {33, "Family Locations", R, D, false},
      {34, "Family Tree Link", R, D, false},
      {37, "Maternal Haplogroup", R, D, false},
      {40, "Paternal Haplogroup", R, D, false},
      {38, "Notes", R, D, false},
      {39, "DNA Profile Link", R, none, false},
      {41, "Sex", R, D, false},
      {42, "Surnames", R, D, false},
      {47, "Side", R, none, false},
      {48, "Total cMs", R, D, false},
      {29, "Largest Segment", R, D, false},
      {49, "Total Segments", R, D, false},
      {30, "User Defined", R, none, false},
  };
  std::vector<ImportItem> items;
  items.reserve(std::size(rows));
  // The empty fourth argument is Source. Passing record2 there instead would make OfferedItems
  // compare a data type with the source name.
  for (const Row& r : rows)
    items.emplace_back(r.key, QString::fromLatin1(r.name), r.record, QString(), r.record2, r.required);
  return items;
}
}  // namespace

const std::vector<ImportItem>& Items() {
  static const std::vector<ImportItem> items = Build();
  return items;
}

std::vector<ImportItem> OfferedItems(const std::vector<ImportItem>& items, const QString& dataType,
                                     const QString& profileLocation, const QString& sourceName) {
  const bool currentProfile = Same(profileLocation, QStringLiteral("Use Current Profile"));
  const bool icws = Same(dataType, QStringLiteral("ICWs"));
  const bool segments = Same(dataType, QStringLiteral("DNA Segments"));
  std::vector<ImportItem> out;
  for (const ImportItem& item : items) {
    // No table entry has "ICWs" as its first record, so that type is served wholly through
    // Record2. For "DNA Segments" the second record counts only with the current profile: key 31
    // (Relatives, then DNA Segments) is offered with "Use Current Profile" but not with "Find
    // Profile in File".
    const bool typeFits = Same(item.Record, dataType) || (icws && Same(item.Record2, dataType)) ||
                          (segments && Same(item.Record2, dataType) && currentProfile);
    if (!typeFits) continue;
    if (!item.Source.isEmpty() && !Same(item.Source, sourceName)) continue;
    if (currentProfile) {
      if (Same(item.Name, QStringLiteral("Profile Key"))) continue;
      // With the current profile as one side of a segment, only the other relative is mapped:
      // "Relative Key 1" stays, while "Relative Key 2" and "Relative Name 2" go. ICWs keep both.
      if (!icws && item.Name.endsWith(QLatin1Char('2'))) continue;
    }
    out.push_back(item);
  }
  return out;
}

// The result points into the caller's vector, so it must not be used after that vector is changed
// or destroyed.
const ImportItem* Find(const std::vector<ImportItem>& items, qint64 key) {
  for (const ImportItem& item : items)
    if (item.Key == key) return &item;
  return nullptr;
}

}  // namespace ImportCatalogue
