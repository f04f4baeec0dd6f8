#pragma once
// The relative search engine: which relatives have a value in a field that
// matches one or more ";"-separated terms; and the replace-all behind the
// replace window.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/ChunkSizer.h"
#include "core/Database.h"
#include "core/PartReader.h"
#include "model/RelativePageData.h"

class Profile;

namespace SearchMethods {

// The ids of the profile's relatives (all relatives when the preference
// allows) whose `field` matches the terms of `text`, ascending; none
// without a profile.
// all: every term must match (and, with ids passed in, the ids are narrowed);
// otherwise any term, and the new ids are added to those passed in. A
// non-empty `ids` is changed in place and returned. segmentData keeps only
// relatives of sources with segment data. Field names come from a fixed
// list; any other name finds nobody.
std::vector<qint64> SearchResults(const std::shared_ptr<Profile>& profile, const QString& field, const QString& text,
                                  bool all, std::vector<qint64>& ids, bool segmentData);
// The same search by terms already split; no term at all finds nothing new
// (ids as given).
std::vector<qint64> SearchTermResults(const std::shared_ptr<Profile>& profile, const QString& field,
                                      const QStringList& terms, bool all, std::vector<qint64>& ids, bool segmentData);

// The search SearchResults makes with every term to match and no ids given,
// a window of ids at a time: each window's hits are those of the whole
// search in that window, so the hits so far are the whole search's first
// ones, in its order. Each window is sized from the time the last took: a
// PartReader of windows.
class SearchScan : public PartReader {
 public:
  static constexpr qint64 kWindowNanos = 10'000'000;
  static constexpr size_t kFirstWidth = 4096, kMaxWidth = size_t{1} << 40;

  SearchScan(std::shared_ptr<Profile> profile, QString field, const QString& text, bool segmentData);
  // The advanced search (AdvancedSearch) of the same texts, a window at a time.
  SearchScan(std::shared_ptr<Profile> profile, const QStringList& advancedTexts, bool all, bool segmentData);
  SearchScan(const SearchScan&) = delete;
  SearchScan& operator=(const SearchScan&) = delete;

  // Every window to the end. Done once the hits are whole, or the scan
  // failed (said once), or the project it searched was closed.
  void Finish();
  // The hits so far, ascending.
  const std::vector<qint64>& Found() const { return found_; }
  // How many windows were scanned.
  int Windows() const { return windows_; }
  // Narrows the windows (tests: a scan of many small windows).
  void SetWidth(size_t first, size_t ceiling);

 private:
  bool Part(size_t windows) override;
  bool Exhausted() const override { return done_; }
  bool Open();
  void Window();

  // One field's terms; the advanced search has one for each filled text.
  struct Criterion {
    QString field;
    QStringList terms;
  };

  std::shared_ptr<Profile> profile_;
  std::vector<Criterion> criteria_;
  bool all_ = true, advanced_ = false;
  bool segmentData_;
  bool opened_ = false, done_ = false;
  qint64 lo_ = 0, max_ = 0;
  int windows_ = 0;
  ChunkSizer width_{kFirstWidth, 1, kMaxWidth, kWindowNanos};
  std::vector<qint64> found_;
};

// The ids of a search taken a part at a time, in the search's order: those
// its scan has found so far, its windows scanned as the parts need them, or
// the whole list of ids when it is already known.
class SearchIdParts {
 public:
  SearchIdParts(std::shared_ptr<SearchScan> scan, std::vector<qint64> ids)
      : scan_(std::move(scan)), ids_(std::move(ids)) {}

  // Up to n more ids: windows of the scan are read until n are waiting or
  // scanNanos have passed (at least one window), so that a part may bring
  // fewer, or none, while the scan goes on.
  std::vector<qint64> Take(size_t n, qint64 scanNanos);
  // Every id taken, and the scan at its end.
  bool Done() const;
  // A window of the scan could not be read (said): the ids are a part only.
  bool Failed() const { return scan_ && scan_->Failed(); }
  const std::shared_ptr<SearchScan>& Scan() const { return scan_; }

 private:
  const std::vector<qint64>& Source() const { return scan_ ? scan_->Found() : ids_; }

  std::shared_ptr<SearchScan> scan_;
  std::vector<qint64> ids_;
  size_t taken_ = 0;
};

// The terms of a search text: split at ";" after every "; " became ";".
// Empty terms stay (a last empty term matches every value).
QStringList SearchTerms(const QString& text);
// The terms of a text with its empty ones left out, a term of blanks only
// being empty too: for searches by a stored value such as an e-mail field
// ending in "; ". Searched as they stand (SearchTermResults): joined and
// split again, a term would lose its blanks or turn into an empty one.
QStringList NonEmptyTerms(const QString& text);

// The integer value of the named column of every row, in row order, once each.
std::vector<qint64> GetRelativeIds(const RowSetPtr& rows, const QString& column);

// The field names SearchResults understands.
const QStringList& SearchFields();

// The rows the relative page's search-results list shows for a right-click
// search: each hit's ProfileToRelative row for the profile joined
// with its Relatives row, in hit order; hits the profile is not linked to
// are left out. False (and nothing found) while the application is not
// loaded, when the page must leave its lists as they are.
bool SearchSelectionRows(const std::shared_ptr<Profile>& profile, const QString& field, const QString& value,
                         std::vector<RelativePageData::ResultRow>& rows);

struct ReplaceResult {
  bool ok = true;
  int rowsChanged = 0;
};

// Replaces every occurrence of `find` (letter case ignored) by `replace` in
// the column that `caption` names, in every row of the given relatives. One
// transaction: on a database error nothing is changed, the error is
// reported and ok is false. An unknown caption or an empty find text
// changes nothing. "Surname" replaces whole entries of the surname list, as
// the search finds them. With a profile id, the rows of ProfileToRelative
// and ProfileToMatches are those of that profile only.
ReplaceResult ReplaceAllValues(const std::vector<qint64>& ids, const QString& caption, const QString& find,
                               const QString& replace, qint64 profileId = -1);
// A surname list with every entry equal to `find` (trimmed, letter case
// ignored) replaced; an empty replacement removes the entry.
QString ReplaceSurnameEntries(const QString& list, const QString& find, const QString& replace);

// The advanced search: each filled text searches its field, in this order:
// RelativeName, ContactEmail, SurnameList, MatchKey, ContactName, MRCANote,
// RelativeNotes, FamilyLocations, GroupName, MaternalHaplogroup,
// PaternalHaplogroup, Ahnentafel, AhnentafelLocations. The hits accumulate
// (all: intersection, and the search stops once a filled text has left
// nobody; any: union). The profile limit is the engine's
// preference. Ascending ids, each once.
constexpr int AdvancedCriteriaCount = 13;
const QStringList& AdvancedFields();
std::vector<qint64> AdvancedSearch(const std::shared_ptr<Profile>& profile, const QStringList& texts, bool all,
                                   bool segmentData);

// The captions ReplaceAllValues understands.
const QStringList& ReplaceCaptions();

}  // namespace SearchMethods
