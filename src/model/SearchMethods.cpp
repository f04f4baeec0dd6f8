#include "model/SearchMethods.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <optional>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "core/SqlFunctions.h"
#include "model/BatchInsert.h"
#include "model/RelativePageData.h"
#include "model/SourceMethods.h"

namespace {

// How one search field reaches its table. The column and table names are
// literals of this table; the user's text only ever reaches SQL as a bound
// value. LIKE folds ASCII letters only, so the column goes through the
// connection's Unicode lower() and the pattern is folded the same way
// (SqlLower): "öberg" finds "Öberg".
struct FieldQuery {
  const char* field;
  const char* select;     // the id column (and the list column of SurnameList) and the table
  const char* fixed;      // a fixed condition, or null
  const char* condition;  // one term's test; each '?' takes the term's pattern
  int patterns;
  const char* order;
  bool profileScoped;  // ProfileToRelative: limited to the current profile with the preference set
};

const FieldQuery kFields[] = {
    {"MRCANote", "SELECT RelativeId FROM ProfileToRelative", nullptr, "lower(MRCANote) LIKE ?", 1, "RelativeId", true},
    {"FamilyGroup", "SELECT RelativeId FROM ProfileToRelative", nullptr, "lower(FamilyGroup) LIKE ?", 1, "RelativeId",
     true},
    {"AhnentafelGroups", "SELECT RelativeId FROM Ahnentafels", nullptr, "lower(GroupName) LIKE ?", 1, "RelativeId",
     false},
    {"AhnentafelLocations", "SELECT RelativeId FROM Ahnentafels", nullptr,
     "lower(BirthPlace) LIKE ? OR lower(DeathPlace) LIKE ?", 2, "RelativeId", false},
    {"Ahnentafel", "SELECT RelativeId FROM Ahnentafels", nullptr, "lower(Name) LIKE ?", 1, "RelativeId", false},
    {"MatchKey", "SELECT RelativeId FROM MatchKeys", nullptr, "lower(MatchKey) LIKE ?", 1, "RelativeId", false},
    {"MatchName", "SELECT RelativeId FROM MatchKeys", nullptr, "lower(MatchName) LIKE ?", 1, "RelativeId", false},
    {"GroupName", "SELECT RelativeId FROM ProfileToMatches", nullptr, "lower(GroupName) LIKE ?", 1, "RelativeId",
     false},
    {"Family_Tree_URL", "SELECT RelativeId FROM RelativeLinks", "TypeURL = 'Tree'", "lower(TheURL) LIKE ?", 1,
     "RelativeId", false},
    {"RelativeNotes", "SELECT RelativeId FROM RelativeNotes", nullptr, "lower(ResearchNotes) LIKE ?", 1, "RelativeId",
     false},
    {"RelativeName", "SELECT Id FROM Relatives", nullptr, "lower(RelativeName) LIKE ?", 1, "Id", false},
    {"ContactName", "SELECT Id FROM Relatives", nullptr, "lower(ContactName) LIKE ?", 1, "Id", false},
    {"ContactEmail", "SELECT Id FROM Relatives", nullptr, "lower(ContactEmail) LIKE ?", 1, "Id", false},
    {"FamilyLocations", "SELECT Id FROM Relatives", nullptr, "lower(FamilyLocations) LIKE ?", 1, "Id", false},
    {"MaternalHaplogroup", "SELECT Id FROM Relatives", nullptr, "lower(MaternalHaplogroup) LIKE ?", 1, "Id", false},
    {"PaternalHaplogroup", "SELECT Id FROM Relatives", nullptr, "lower(PaternalHaplogroup) LIKE ?", 1, "Id", false},
    {"UserDefined", "SELECT Id FROM Relatives", nullptr, "lower(UserDefined) LIKE ?", 1, "Id", false},
    {"SurnameList", "SELECT Id, SurnameList FROM Relatives", nullptr, "lower(SurnameList) LIKE ?", 1, "Id", false},
};

const FieldQuery* FindField(const QString& field) {
  for (const auto& f : kFields)
    if (field == QLatin1String(f.field)) return &f;
  return nullptr;
}

// A search that could not read is said so; it is not a search that found nobody.
void ReportSearchError() {
  FileMethods::myDatabaseException(QStringLiteral("SearchResults"), Db()->LastError(), false);
}

bool SearchProfileOnly() { return App().Options ? App().Options->ProfileSpecificSearch : true; }

// A window of ids: only the ids in (lo, hi] are read.
struct IdWindow {
  qint64 lo, hi;
};

// The ids of the rows that match any of the terms, once each: one statement
// for a chunk of terms, so that a pasted list of hundreds stays within the
// engine's limit of bound values. With the SurnameList branch a row counts
// only when one entry of its list equals one of the terms.
bool MatchIds(qint64 profileId, const FieldQuery& f, const QStringList& terms, const QStringList& patterns,
              std::vector<qint64>& out, const IdWindow* window = nullptr) {
  Database* db = OpenDb();
  if (!db) return false;
  Params lead;
  QStringList where;
  const QString key = QString::fromLatin1(f.order);
  const QString inWindow = key + QStringLiteral(" > ? AND ") + key + QStringLiteral(" <= ?");
  if (f.profileScoped && SearchProfileOnly()) {
    where << QStringLiteral("ProfileId = ?");
    lead << profileId;
  } else if (SearchProfileOnly()) {
    // Only the current profile's relatives, in the same statement; a window
    // limits the profile's list too, so that it is not read whole each time.
    where << key + QStringLiteral(" IN (SELECT RelativeId FROM ProfileToRelative WHERE ProfileId = ?") +
                 (window ? QStringLiteral(" AND RelativeId > ? AND RelativeId <= ?)") : QStringLiteral(")"));
    lead << profileId;
    if (window) lead << window->lo << window->hi;
  }
  if (window) {
    where << inWindow;
    lead << window->lo << window->hi;
  }
  if (f.fixed) where << QString::fromLatin1(f.fixed);
  const bool surnames = qstrcmp(f.field, "SurnameList") == 0;
  QStringList wanted;
  if (surnames)
    for (const QString& t : terms) wanted << SqlLower(t);
  QSet<qint64> seen;
  const QString condition = QString::fromLatin1(f.condition);
  const qsizetype chunk = std::max(1, 400 / f.patterns);
  for (qsizetype from = 0; from < patterns.size(); from += chunk) {
    Params params = lead;
    QStringList any;
    for (qsizetype p = from; p < std::min(patterns.size(), from + chunk); ++p) {
      any << QLatin1Char('(') + condition + QLatin1Char(')');
      for (int i = 0; i < f.patterns; ++i) params << patterns[p];
    }
    QStringList conditions = where;
    conditions << QLatin1Char('(') + any.join(QLatin1String(" OR ")) + QLatin1Char(')');
    const QString sql = QString::fromLatin1(f.select) + QStringLiteral(" WHERE ") +
                        conditions.join(QLatin1String(" and ")) + QStringLiteral(" ORDER BY ") +
                        QString::fromLatin1(f.order);
    Statement st = db->Prepare(sql);
    if (!st.IsValid() || !st.BindAll(params)) {
      ReportSearchError();
      return false;
    }
    while (st.Next()) {
      const qint64 id = st.Int(0);
      if (seen.contains(id)) continue;
      if (surnames) {
        QString list = SqlLower(st.Text(1));
        list.replace('|', ';');
        bool found = false;
        for (const QString& entry : list.split(';')) {
          if (wanted.contains(entry.trimmed())) {
            found = true;
            break;
          }
        }
        if (!found) continue;
      }
      seen.insert(id);
      out.push_back(id);
    }
    if (st.Failed()) {
      ReportSearchError();
      return false;
    }
  }
  return true;
}

template <typename Keep>
void RemoveFromEnd(std::vector<qint64>& v, Keep keep) {
  for (size_t i = v.size(); i-- > 0;)
    if (!keep(v[i])) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

struct ReplaceField {
  const char* caption;
  const char* table;
  const char* column;
  const char* key;  // the column naming the relative
};

const ReplaceField kReplace[] = {
    {"Relative Name", "Relatives", "RelativeName", "Id"},
    {"Relative Contact", "Relatives", "ContactName", "Id"},
    {"Relative Email", "Relatives", "ContactEmail", "Id"},
    {"Paternal Haplogroup", "Relatives", "PaternalHaplogroup", "Id"},
    {"Maternal Haplogroup", "Relatives", "MaternalHaplogroup", "Id"},
    {"Surname", "Relatives", "SurnameList", "Id"},
    {"Family Location", "Relatives", "FamilyLocations", "Id"},
    {"User Defined", "Relatives", "UserDefined", "Id"},
    {"Ahnentafel Group", "Ahnentafels", "GroupName", "RelativeId"},
    {"Ahnentafel Name", "Ahnentafels", "Name", "RelativeId"},
    {"Family Group", "ProfileToRelative", "FamilyGroup", "RelativeId"},
    {"MRCA Note", "ProfileToRelative", "MRCANote", "RelativeId"},
    {"Research Notes", "RelativeNotes", "ResearchNotes", "RelativeId"},
    {"Segment Group Name", "ProfileToMatches", "GroupName", "RelativeId"},
};

// The search of SearchTermResults, in a window of ids when one is given;
// failed is set when a statement could not read.
std::vector<qint64> TermResults(const std::shared_ptr<Profile>& profile, const QString& field, const QStringList& terms,
                                bool all, std::vector<qint64>& ids, bool segmentData, const IdWindow* window,
                                bool& failed) {
  if (!profile) return {};
  if (terms.isEmpty()) return ids;
  const bool idsEmpty = ids.empty();
  const FieldQuery* f = FindField(field);

  auto patternOf = [](const QString& term) {
    if (term.contains('%'))
      return SqlLower(StringFunctions::NoQuote(StringFunctions::toAlphanumeric(term, QStringLiteral("-%"))));
    // As typed: "_" stands for any one character.
    return QLatin1Char('%') + SqlLower(term) + QLatin1Char('%');
  };
  std::vector<qint64> running;
  QSet<qint64> runningSet;
  if (!all) {
    // Any term is enough: the union of the terms' rows.
    QStringList patterns;
    for (const QString& term : terms) patterns << patternOf(term);
    if (f && !MatchIds(profile->Id, *f, terms, patterns, running, window)) failed = true;
    runningSet = QSet<qint64>(running.begin(), running.end());
  } else {
    bool first = true;
    for (const QString& term : terms) {
      std::vector<qint64> termIds;
      if (f && !MatchIds(profile->Id, *f, {term}, {patternOf(term)}, termIds, window)) {
        termIds.clear();
        failed = true;
      }
      if (first) {
        running = termIds;
      } else {
        // Every term must match: a term that finds nobody leaves nobody.
        const QSet<qint64> termSet(termIds.begin(), termIds.end());
        RemoveFromEnd(running, [&](qint64 id) { return termSet.contains(id); });
      }
      first = false;
    }
    runningSet = QSet<qint64>(running.begin(), running.end());
  }
  std::sort(running.begin(), running.end());

  std::vector<qint64> result;
  if (idsEmpty || !all) {
    result = running;
  } else {
    RemoveFromEnd(ids, [&](qint64 id) { return runningSet.contains(id); });
    result = ids;
  }
  std::sort(result.begin(), result.end());

  // The current-profile limit is part of every term's statement (MatchIds).
  if (segmentData && !result.empty()) {
    // Relatives whose source has no segment data; source 0, NULL or a
    // missing row stay.
    Database* db = Db().get();
    QSet<qint64> without;
    // One statement per chunk, so that a chunk that fails leaves the others.
    for (size_t from = 0; db && from < result.size(); from += IdChunks::kIdsPerStatement) {
      const size_t to = std::min(result.size(), from + IdChunks::kIdsPerStatement);
      if (!IdChunks::ForEach(*db, result.data() + from, result.data() + to,
                             QStringLiteral("SELECT Id, DataSource FROM Relatives WHERE Id IN (%1)"), {},
                             [&](Statement& st) {
                               const qint64 code = st.Int(1);
                               if (code != 0 && !SourceMethods::HasSegmentData(static_cast<int>(code)))
                                 without.insert(st.Int(0));
                             })) {
        ReportSearchError();
        failed = true;
      }
    }
    RemoveFromEnd(result, [&](qint64 id) { return !without.contains(id); });
  }

  if (idsEmpty) return result;
  if (!all) {
    QSet<qint64> have(ids.begin(), ids.end());
    for (qint64 id : result) {
      if (!have.contains(id)) {
        have.insert(id);
        ids.push_back(id);
      }
    }
  } else {
    const QSet<qint64> keep(result.begin(), result.end());
    RemoveFromEnd(ids, [&](qint64 id) { return keep.contains(id); });
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

namespace SearchMethods {

const QStringList& SearchFields() {
  static const QStringList names = [] {
    QStringList n;
    for (const auto& f : kFields) n << QString::fromLatin1(f.field);
    return n;
  }();
  return names;
}

const QStringList& ReplaceCaptions() {
  static const QStringList names = [] {
    QStringList n;
    for (const auto& f : kReplace) n << QString::fromLatin1(f.caption);
    return n;
  }();
  return names;
}

std::vector<qint64> GetRelativeIds(const RowSetPtr& rows, const QString& column) {
  std::vector<qint64> out;
  if (!rows) return out;
  const int c = rows->ColumnIndex(column);
  QSet<qint64> seen;
  for (int i = 0; i < rows->RowCount(); ++i) {
    const qint64 id = rows->At(i, c).IntegerValue();
    if (!seen.contains(id)) {
      seen.insert(id);
      out.push_back(id);
    }
  }
  return out;
}

QStringList SearchTerms(const QString& text) {
  QString joined = text;
  joined.replace(QLatin1String("; "), QLatin1String(";"));
  return joined.split(QLatin1Char(';'));
}

QStringList NonEmptyTerms(const QString& text) {
  QStringList kept = SearchTerms(text);
  kept.removeIf([](const QString& term) { return term.trimmed().isEmpty(); });
  return kept;
}

std::vector<qint64> SearchResults(const std::shared_ptr<Profile>& profile, const QString& field, const QString& text,
                                  bool all, std::vector<qint64>& ids, bool segmentData) {
  if (!profile) return {};
  if (text.isEmpty()) return ids;
  return SearchTermResults(profile, field, SearchTerms(text), all, ids, segmentData);
}

std::vector<qint64> SearchTermResults(const std::shared_ptr<Profile>& profile, const QString& field,
                                      const QStringList& terms, bool all, std::vector<qint64>& ids, bool segmentData) {
  bool failed = false;
  return TermResults(profile, field, terms, all, ids, segmentData, nullptr, failed);
}

SearchScan::SearchScan(std::shared_ptr<Profile> profile, QString field, const QString& text, bool segmentData)
    : profile_(std::move(profile)), segmentData_(segmentData) {
  if (!profile_ || text.isEmpty() || !FindField(field)) done_ = true;
  else criteria_.push_back({std::move(field), SearchTerms(text)});
}

SearchScan::SearchScan(std::shared_ptr<Profile> profile, const QStringList& advancedTexts, bool all, bool segmentData)
    : profile_(std::move(profile)), all_(all), advanced_(true), segmentData_(segmentData) {
  const QStringList& fields = AdvancedFields();
  // An empty text leaves the hits as they are: only the filled ones search.
  for (int i = 0; i < fields.size() && i < advancedTexts.size(); ++i)
    if (!advancedTexts[i].isEmpty()) criteria_.push_back({fields[i], SearchTerms(advancedTexts[i])});
  if (!profile_ || criteria_.empty()) done_ = true;
}

void SearchScan::SetWidth(size_t first, size_t ceiling) { width_ = ChunkSizer(first, 1, ceiling, kWindowNanos); }

// The windows run from the smallest key of the fields' tables to their
// largest: each table has an index that starts with that key.
bool SearchScan::Open() {
  opened_ = true;
  bool any = false;
  for (const Criterion& c : criteria_) {
    const FieldQuery* f = FindField(c.field);
    if (!f) continue;
    const QString select = QString::fromLatin1(f->select);
    const QString table = select.mid(select.indexOf(QLatin1String(" FROM ")) + 6);
    const QString key = QString::fromLatin1(f->order);
    // One statement each: only a lone min() or max() is read off the index.
    std::optional<qint64> bounds[2];
    for (int i = 0; i < 2; ++i) {
      Statement st =
          Db()->Prepare(QStringLiteral("SELECT %1(%2) FROM %3").arg(QLatin1String(i ? "max" : "min"), key, table));
      if (!st.IsValid() || !st.Next()) {
        ReportSearchError();
        Fail();
        return false;
      }
      if (!st.ColumnValue(0).isNull()) bounds[i] = st.Int(0);
    }
    if (!bounds[0] || !bounds[1]) continue;  // an empty table: nothing to find there
    const qint64 low = *bounds[0], high = *bounds[1];
    lo_ = any ? std::min(lo_, low - 1) : low - 1;
    max_ = any ? std::max(max_, high) : high;
    any = true;
  }
  return any;
}

bool SearchScan::Part(size_t windows) {
  if (!opened_ && !Open()) {
    done_ = true;
    return false;
  }
  for (size_t i = 0; i < std::max<size_t>(windows, 1) && !Done(); ++i) Window();
  return !Done();
}

void SearchScan::Window() {
  QElapsedTimer took;
  took.start();
  const qint64 width = static_cast<qint64>(width_.Size());
  const IdWindow window{lo_, max_ - lo_ <= width ? max_ : lo_ + width};
  std::vector<qint64> none;
  bool failed = false;
  std::vector<qint64> hits;
  if (!advanced_) {
    hits = TermResults(profile_, criteria_[0].field, criteria_[0].terms, true, none, segmentData_, &window, failed);
  } else {
    // As AdvancedSearch, inside the window: the hits accumulate field by field.
    for (const Criterion& c : criteria_) {
      hits = TermResults(profile_, c.field, c.terms, all_, hits, segmentData_, &window, failed);
      if (all_ && hits.empty()) break;
    }
  }
  ++windows_;
  width_.Took(static_cast<size_t>(width), took.nsecsElapsed());
  lo_ = window.hi;
  found_.insert(found_.end(), hits.begin(), hits.end());
  // A window that could not read was said once; the scan ends there.
  if (failed) Fail();
  if (lo_ >= max_) done_ = true;
}

void SearchScan::Finish() {
  while (Next(1)) {
  }
}

std::vector<qint64> SearchIdParts::Take(size_t n, qint64 scanNanos) {
  if (scan_) {
    QElapsedTimer took;
    took.start();
    while (!scan_->Done() && scan_->Found().size() - taken_ < n) {
      scan_->Next(1);
      if (took.nsecsElapsed() >= scanNanos) break;
    }
  }
  const std::vector<qint64>& from = Source();
  const size_t to = std::min(from.size(), taken_ + n);
  std::vector<qint64> out(from.begin() + static_cast<std::ptrdiff_t>(taken_),
                          from.begin() + static_cast<std::ptrdiff_t>(to));
  taken_ = to;
  return out;
}

bool SearchIdParts::Done() const { return taken_ >= Source().size() && (!scan_ || scan_->Done()); }

bool SearchSelectionRows(const std::shared_ptr<Profile>& profile, const QString& field, const QString& value,
                         std::vector<RelativePageData::ResultRow>& rows) {
  rows.clear();
  if (!App().AppLoaded) return false;
  std::vector<qint64> none;
  const std::vector<qint64> hits = SearchResults(profile, field, StringFunctions::NoQuote(value), false, none, false);
  if (!profile) return true;
  // One joined read per chunk of hits, in hit order.
  rows = RelativePageData::SearchResultRows(hits, false, profile->Id);
  return true;
}

QString ReplaceSurnameEntries(const QString& list, const QString& find, const QString& replace) {
  const QString wanted = find.trimmed();
  if (wanted.isEmpty()) return list;
  // Entries with the separator that ends each ("" for the last).
  struct Entry {
    QString text;
    QString separator;
  };
  std::vector<Entry> entries;
  QString current;
  for (const QChar c : list) {
    if (c == QLatin1Char(';') || c == QLatin1Char('|')) {
      entries.push_back({current, QString(c)});
      current.clear();
    } else {
      current += c;
    }
  }
  entries.push_back({current, QString()});
  bool changed = false;
  std::vector<Entry> kept;
  for (Entry& e : entries) {
    const QString name = e.text.trimmed();
    if (name.compare(wanted, Qt::CaseInsensitive) != 0) {
      kept.push_back(e);
      continue;
    }
    changed = true;
    if (replace.isEmpty()) continue;  // the entry goes, with its separator
    const qsizetype lead = e.text.indexOf(name);
    e.text = e.text.left(lead) + replace + e.text.mid(lead + name.size());
    kept.push_back(e);
  }
  if (!changed) return list;
  QString out;
  for (size_t i = 0; i < kept.size(); ++i) out += kept[i].text + (i + 1 < kept.size() ? kept[i].separator : QString());
  return out;
}

ReplaceResult ReplaceAllValues(const std::vector<qint64>& ids, const QString& caption, const QString& find,
                               const QString& replace, qint64 profileId) {
  ReplaceResult result;
  const ReplaceField* field = nullptr;
  for (const auto& f : kReplace)
    if (caption.compare(QLatin1String(f.caption), Qt::CaseInsensitive) == 0) field = &f;
  Database* db = OpenDb();
  if (!field || find.isEmpty() || ids.empty() || !db) return result;
  const QString table = QString::fromLatin1(field->table);
  const QString column = QString::fromLatin1(field->column);
  auto failed = [&] {
    result.ok = false;
    FileMethods::myDatabaseException(QStringLiteral("ReplaceAllValues"), db->LastError(), false);
    result.rowsChanged = 0;
    return result;
  };
  Transaction t(*db);
  if (!t.IsActive()) return failed();
  // The rows of one profile only, when the caller limits the change to it.
  const bool perProfile =
      profileId >= 0 && (table == QLatin1String("ProfileToRelative") || table == QLatin1String("ProfileToMatches"));
  const bool surnames = column == QLatin1String("SurnameList");
  // Only rows that can hold the text are read. LIKE folds ASCII letters
  // only, so a find text with other letters reads every row.
  bool ascii = true;
  for (const QChar c : find) ascii = ascii && c.unicode() < 128;
  QString pattern = find;
  pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('_'), QLatin1String("\\_"))
      .replace(QLatin1Char('%'), QLatin1String("\\%"));
  pattern = QLatin1Char('%') + pattern + QLatin1Char('%');
  Statement write = db->Prepare(
      QStringLiteral("UPDATE %1 SET %2 = ? WHERE Id = ?").arg(Database::QuoteName(table), Database::QuoteName(column)));
  if (!write.IsValid()) return failed();
  // The relatives, each once, in a temporary table the read joins.
  if (!db->Execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ReplaceIds (Id INTEGER PRIMARY KEY)")) ||
      !db->Execute(QStringLiteral("DELETE FROM temp.ReplaceIds")))
    return failed();
  if (!BatchInsert::InsertRows(*db, QStringLiteral("INSERT OR IGNORE INTO temp.ReplaceIds (Id)"), 1, ids.size(),
                               [&](size_t row, int) { return QVariant(ids[row]); }))
    return failed();
  // Many relatives: one pass over the table, looking each row's relative
  // up in the set, reads less than an index lookup per relative with a
  // table read per row it finds (a tenth of all relatives is about where
  // the two meet).
  qint64 relatives = 0;
  {
    Statement count = db->Prepare(QStringLiteral("SELECT count(*) FROM Relatives"));
    if (!count.IsValid() || !count.Next()) return failed();
    relatives = count.Int(0);
  }
  const bool broad = static_cast<qint64>(ids.size()) * 10 >= relatives;
  const QString x = QStringLiteral("x.");
  QString sql = QStringLiteral("SELECT x.Id, x.%1 FROM ").arg(Database::QuoteName(column));
  const QString key = x + Database::QuoteName(QString::fromLatin1(field->key));
  if (broad) sql += Database::QuoteName(table) + QStringLiteral(" x CROSS JOIN temp.ReplaceIds t ON t.Id = ") + key;
  else
    sql += QStringLiteral("temp.ReplaceIds t CROSS JOIN ") + Database::QuoteName(table) + QStringLiteral(" x ON ") +
           key + QStringLiteral(" = t.Id");
  QStringList terms;
  Params params;
  if (perProfile) {
    // The pass reads the table in its order, not through the profile index.
    terms << (broad ? QStringLiteral("+x.ProfileId = ?") : QStringLiteral("x.ProfileId = ?"));
    params << profileId;
  }
  if (ascii) {
    terms << QStringLiteral("x.%1 LIKE ? ESCAPE '\\'").arg(Database::QuoteName(column));
    params << pattern;
  }
  if (!terms.isEmpty()) sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
  Statement read = db->Prepare(sql);
  if (!read.IsValid() || !read.BindAll(params)) return failed();
  std::vector<std::pair<qint64, QString>> updates;
  while (read.Next()) {
    const QString before = read.Text(1);
    QString after = before;
    if (surnames) after = ReplaceSurnameEntries(before, find, replace);
    else after.replace(find, replace, Qt::CaseInsensitive);
    if (after != before) updates.emplace_back(read.Int(0), after);
  }
  if (read.Failed()) return failed();
  int changed = 0;
  for (const auto& [rowId, value] : updates) {
    write.Reset();
    if (!write.BindAll({value, rowId}) || !write.Execute()) return failed();
    ++changed;
  }
  if (!t.Commit()) return failed();
  result.rowsChanged = changed;
  return result;
}

const QStringList& AdvancedFields() {
  static const QStringList fields = {
      QStringLiteral("RelativeName"),       QStringLiteral("ContactEmail"),       QStringLiteral("SurnameList"),
      QStringLiteral("MatchKey"),           QStringLiteral("ContactName"),        QStringLiteral("MRCANote"),
      QStringLiteral("RelativeNotes"),      QStringLiteral("FamilyLocations"),    QStringLiteral("GroupName"),
      QStringLiteral("MaternalHaplogroup"), QStringLiteral("PaternalHaplogroup"), QStringLiteral("Ahnentafel"),
      QStringLiteral("AhnentafelLocations")};
  return fields;
}

std::vector<qint64> AdvancedSearch(const std::shared_ptr<Profile>& profile, const QStringList& texts, bool all,
                                   bool segmentData) {
  std::vector<qint64> ids;
  const QStringList& fields = AdvancedFields();
  for (int i = 0; i < fields.size() && i < texts.size(); ++i) {
    ids = SearchResults(profile, fields[i], texts[i], all, ids, segmentData);
    // Once a filled criterion has left nobody, no later one may seed again.
    if (all && !texts[i].isEmpty() && ids.empty()) break;
  }
  return ids;
}

}  // namespace SearchMethods
