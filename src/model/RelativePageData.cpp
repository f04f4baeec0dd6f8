/*
 * Gathers the data behind a page on one relative and writes the page's edits back, keeping texts,
 * search rows and MRCA notes as plain values apart from any widget. Opening reads the relative
 * with its shared-match values and its link row to the profile. Saving goes the other way: a form
 * snapshot becomes two sets of columns, and these are written in one transaction. Reads mostly go
 * through GetData and turn a null row set into an empty answer, while failed writes are reported
 * through FileMethods and come back as false. The functions share no state but the open project
 * database.
 */
#include "model/RelativePageData.h"

#include <QDate>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace RelativePageData {

namespace {
// Reads the error that the database holds at this moment, so call it straight after the failed
// statement, before another one runs. It needs an open database because Db() is dereferenced
// untested.
void Report() { FileMethods::myDatabaseException(PageTitle(), Db()->LastError(), false); }
}  // namespace

QString PageTitle() { return QStringLiteral("Relative Details"); }
QString LineEnd() { return QStringLiteral("\n"); }

// ------------------------------------------------------------------ Opening

OpenResult OpenRelative(qint64 relativeId, const std::shared_ptr<Profile>& profile) {
  // When the relative is not found, the result goes back with the other two parts unfilled, so
  // test r.relative before using them.
  OpenResult r;
  r.relative = RelativeMethods::ToRelative(relativeId);
  if (!r.relative) return r;
  r.icw = ICWMethods::ToICWValues(profile, relativeId, Profile::RelativeIdOf(profile), true);
  r.p2r = ProfileMethods::ToProfileToRelative(relativeId, Profile::IdOf(profile));
  return r;
}

// Erasing the id before appending it keeps each id in the history once, with the newest last: {5,
// 7, 9} with 7 pushed becomes {5, 9, 7}. StepHistory relies on the last entry being the relative
// on show.
void PushHistory(std::vector<qint64>& history, qint64 id) {
  history.erase(std::remove(history.begin(), history.end(), id), history.end());
  history.push_back(id);
}

// The history works as a ring. Going back from {5, 9, 7} returns 9 and moves 7 to the front,
// giving {7, 5, 9}, so the returned id is again the last. Going forward returns the front, 7, and
// changes nothing; pushing that id with PushHistory then restores {5, 9, 7}. An empty history
// gives -1, and a single entry is returned in both directions.
qint64 StepHistory(std::vector<qint64>& history, bool back) {
  const int n = static_cast<int>(history.size()) - 1;
  if (n < 0) return -1;
  if (n == 0) back = false;
  if (!back) return history.front();
  const qint64 target = history[n - 1];
  history.insert(history.begin(), history[n]);
  history.pop_back();
  return target;
}

// Only a relative whose status code is 0 can be new, and the day limit is inclusive: with
// showNewDays 7, a status date 7 days away still counts.
bool isNewRelative(const RowSetPtr& relative, const QDateTime& now, qint64 showNewDays) {
  if (!relative || relative->AfterLastRow()) return false;
  if (relative->Column(QStringLiteral("Status")).IntegerValue() != 0) return false;
  return Utilities::DaysApart(relative->Column(QStringLiteral("StatusDate")).StringValue(), now) <= showNewDays;
}

// --------------------------------------------------------------- Form texts

QString Whole(double value) { return QString::number(std::llround(value)); }

// Rounds to one decimal, then drops the zero before the point: 12.34 gives "12.3", 0.52 gives ".5"
// and -0.52 gives "-.5". Zero itself shows as ".0".
QString Tenth(double value) {
  QString text = QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  else if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
  return text;
}

// Only the first underscore goes, so "a_b_c" shows as "ab_c". The stored text cannot be rebuilt
// from the shown one, which is why SaveMapping asks whether the field was edited.
QString EthnicityShown(const QString& stored) {
  QString text = stored;
  const int at = text.indexOf(QLatin1Char('_'));
  if (at >= 0) text.remove(at, 1);
  return text;
}

// Case does not matter, but the whole text must match: "m" gives M, while "MP" or an empty text
// gives Unknown. It never gives None, the value that makes SaveMapping leave the stored side
// alone.
Side SideButton(const QString& stored) {
  const QString s = stored.toUpper();
  if (s == QLatin1String("M")) return Side::M;
  if (s == QLatin1String("P")) return Side::P;
  if (s == QLatin1String("B")) return Side::B;
  if (s == QLatin1String("I")) return Side::I;
  return Side::Unknown;
}

QString SideLetter(Side side) {
  switch (side) {
    case Side::M: return QStringLiteral("M");
    case Side::P: return QStringLiteral("P");
    case Side::B: return QStringLiteral("B");
    case Side::I: return QStringLiteral("I");
    case Side::Unknown: return QStringLiteral("?");
    // None has no letter and falls through to the empty text. Without a default label, a compiler
    // can warn when a new side is added and not handled here.
    case Side::None: break;
  }
  return QString();
}

QString SegmentCountText(double segments) { return Whole(segments) + QStringLiteral(" Segment(s)"); }
QString TotalCmsText(double cms) { return Tenth(cms) + QStringLiteral(" cMs"); }
QString LargestSegmentText(double largest) {
  // Written as a negated test so that NaN, for which every comparison is false, also gives the
  // empty text, as do zero and negative values.
  if (!(largest > 0)) return QString();
  return QStringLiteral("Largest Segment ") + Tenth(largest) + QStringLiteral(" cMs");
}

QString NameToolTip(const QString& segmentText, const QString& cmsText, const QString& side, const QString& group) {
  return segmentText + QStringLiteral("  ") + cmsText + QStringLiteral(" / Side: ") + side + QLatin1Char(' ') + group;
}

// A stored relationship wins; the estimate from the cMs is used only when the stored text is empty
// and cms is above 0. Without a link row the result is false and the text is empty. After a failed
// save the result is also false, but the text is still filled for display.
bool FillRelationship(const RowSetPtr& p2r, double cms, QString& relationship) {
  relationship.clear();
  if (!p2r || p2r->AfterLastRow()) return false;
  const QString key = QStringLiteral("Relationship");
  relationship = p2r->Column(key).StringValue();
  // The row is put in edit state before SetColumn changes it, and SaveRow below ends the edit.
  p2r->EditRow();
  if (relationship.isEmpty() && cms > 0) {
    relationship = RelativeMethods::CalcRelationship(cms);
    // A project that cannot be written shows the estimate without keeping it.
    if (App().ReadOnly) return true;
    p2r->SetColumn(key, relationship);
  }
  if (!p2r->SaveRow()) {
    Report();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- Header

QString MRCAHeaderText(int panel, const QString& note, const QString& side, const QString& group, double cms,
                       double segments) {
  // Panel 0 shows the note on one line, so "A" and "B" parted by a carriage return become "A / B".
  // A negative panel shows nothing. Any other panel shows the match summary: 3 segments, 45.27
  // cMs, side M and group Smith give "(3 Segments 45.3 cMs / Side: M Smith)".
  if (panel == 0) {
    if (note.isEmpty()) return QString();
    // A label without a buddy shows "&" as it stands: no doubling.
    return note.split(QLatin1Char('\r')).join(QStringLiteral(" / "));
  }
  if (panel < 0) return QString();
  return QStringLiteral("(") + Whole(segments) +
         (segments == 1.0 ? QStringLiteral(" Segment ") : QStringLiteral(" Segments ")) + Tenth(cms) +
         QStringLiteral(" cMs / Side: ") + side + QLatin1Char(' ') + group + QStringLiteral(")");
}

// ------------------------------------------------------------------ Saving

SaveColumns SaveMapping(const FormSnapshot& f, const QString& allowedChars) {
  // Nothing is written here; the result is meant for SaveRecord. A column that must keep its
  // stored value is left out of the row altogether, since setting it to an empty text would
  // overwrite the value.
  SaveColumns c;
  DatabaseRow& r = c.relative;
  // Privatized names on screen are never stored over the real ones.
  if (!f.privacy) {
    r.Set(QStringLiteral("RelativeName"), StringFunctions::toAlphanumeric(f.relativeName, allowedChars));
    r.Set(QStringLiteral("ContactName"), StringFunctions::NoQuote(f.contact));
  }
  r.Set(QStringLiteral("ContactPhone"), f.phone.trimmed());
  r.Set(QStringLiteral("Sex"), f.sex.trimmed());
  // The form shows Ethnicity without its first "_": storing that back on an
  // unrelated edit would cut one underscore per save.
  if (f.ethnicityEdited) r.Set(QStringLiteral("Ethnicity"), f.ethnicity);
  r.Set(QStringLiteral("PaternalHaplogroup"), f.paternal.trimmed());
  r.Set(QStringLiteral("MaternalHaplogroup"), f.maternal.trimmed());
  // Both flags are needed: a list that the form has not filled, or has filled only in part, must
  // not replace the stored locations.
  if (f.comparisonFilled && f.locationsFull)
    r.Set(QStringLiteral("FamilyLocations"), AhnentafelMethods::ToFamilyLocations(f.familyLocations));
  if (!f.privacy) r.Set(QStringLiteral("ContactEmail"), f.email);
  if (f.comparisonFilled)
    r.Set(QStringLiteral("SurnameList"), StringFunctions::ToSortedListString(f.surnameList, QStringLiteral(",")));
  // No chosen status leaves the stored code as it is, while the status date below is written in
  // either case.
  if (f.status) r.Set(QStringLiteral("Status"), *f.status);
  r.Set(QStringLiteral("StatusDate"), Utilities::ToYYYYMMDD(f.statusDate));
  r.Set(QStringLiteral("AhnentafelLocked"), f.locked);
  r.Set(QStringLiteral("UserDefined"), f.userDefined);

  DatabaseRow& p = c.p2r;
  p.Set(QStringLiteral("FamilyGroup"), f.familyGroup);
  p.Set(QStringLiteral("MRCANote"), f.note);
  p.Set(QStringLiteral("Relationship"), f.relationship);
  // None means no side was chosen, so the stored side stays. Unknown is a choice of its own and is
  // stored as "?".
  if (f.side != Side::None) p.Set(QStringLiteral("Side"), SideLetter(f.side));
  return c;
}

// The relative, its link row and the extra step are kept together or not at all. Each step runs
// only if those before it succeeded, and extra comes last, inside the transaction, so its own
// writes are undone too when it returns false. A negative p2rId means there is no link row to
// update.
bool SaveRecord(qint64 relativeId, qint64 p2rId, const SaveColumns& columns, const std::function<bool()>& extra) {
  if (!OpenDb()) return false;
  Database& db = *Db();
  Transaction tx(db);
  bool ok = tx.IsActive() && db.UpdateRow(QStringLiteral("Relatives"), relativeId, columns.relative);
  if (ok && p2rId >= 0) ok = db.UpdateRow(QStringLiteral("ProfileToRelative"), p2rId, columns.p2r);
  if (ok && extra) ok = extra();
  if (ok) ok = tx.Commit();
  if (!ok) {
    // The error is copied before the rollback, which runs a statement of its own and could replace
    // the error to be reported.
    const DatabaseError error = db.LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(PageTitle(), error, false);
  }
  return ok;
}

// True means that a new link was made. False covers a link that already exists as well as a closed
// database, a negative profile id and a failed statement, so it does not by itself signal an
// error.
bool AddProfileToRelative(qint64 relativeId, qint64 profileId) {
  if (!OpenDb() || profileId < 0) return false;
  Database& db = *Db();
  RowSetPtr found = db.Select(QStringLiteral("Select Id from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                              {profileId, relativeId});
  if (!found) {  // a failed read is no missing row
    Report();
    return false;
  }
  // An empty set means that there is no link yet; any row ends the call, which prevents a second
  // link for the same pair.
  if (!found->IsEmpty()) return false;
  const qint64 id = db.AddRow(QStringLiteral("ProfileToRelative"), DatabaseRow()
                                                                       .Set(QStringLiteral("ProfileId"), profileId)
                                                                       .Set(QStringLiteral("RelativeId"), relativeId)
                                                                       .Set(QStringLiteral("Relationship"), QString())
                                                                       .Set(QStringLiteral("Side"), QString())
                                                                       .Set(QStringLiteral("FamilyGroup"), QString())
                                                                       .Set(QStringLiteral("MRCANote"), QString()));
  if (id < 0) {
    Report();
    return false;
  }
  // The shared cMs are summarized only once the new link row exists.
  ICWMethods::SummarizeSharedCMS(relativeId, true);
  return true;
}

// ------------------------------------------------------------------ Status

QString StatusNote(qint64 oldCode, const QString& oldDateLabel) {
  // The text begins and ends with a line break, so it can be put behind an existing note and
  // followed by more text. It takes the old code and date, so build it before they are
  // overwritten.
  const QString eol = LineEnd();
  return eol + QStringLiteral("---") + eol + QStringLiteral("Last Status:  ") + RelativeMethods::ToStatusName(oldCode) +
         QStringLiteral(" on ") + Utilities::ToYYYYMMDD(oldDateLabel) + eol;
}

// Year, month and day with leading zeros make the text order of these dates the same as their time
// order.
QString TodaySql() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Without a code only the date is written. With one, both columns go into the same update.
bool WriteStatus(qint64 relativeId, std::optional<qint64> code, const QString& date) {
  if (!OpenDb()) return false;
  DatabaseRow row;
  row.Set(QStringLiteral("StatusDate"), date);
  if (code) row.Set(QStringLiteral("Status"), *code);
  if (Db()->UpdateRow(QStringLiteral("Relatives"), relativeId, row)) return true;
  Report();
  return false;
}

std::vector<StatusRow> StatusRows() {
  std::vector<StatusRow> out;
  // The Id breaks ties, so that codes with equal names keep a fixed order from one read to the
  // next.
  RowSetPtr rs = GetData(QStringLiteral("Select * from StatusCodes Order By StatusName, Id"));
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    out.push_back({rs->Column(QStringLiteral("StatusName")).StringValue(),
                   rs->Column(QStringLiteral("StatusCode")).IntegerValue()});
  return out;
}

bool MarkStatusByName(qint64 relativeId, const QString& statusName) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from StatusCodes where StatusName = ?"), {statusName});
  if (!rs) return false;
  // Asked only after the name was found, so an unknown status name returns false without reaching
  // the read-only refusal.
  if (App().RefuseWhenReadOnly()) return false;
  const qint64 code = rs->Column(QStringLiteral("StatusCode")).IntegerValue();
  // The status and its date in one write: both kept, or neither.
  return WriteStatus(relativeId, code, TodaySql());
}

// -------------------------------------------------------------- Match keys

namespace {
// The short name is not a column of MatchKeys; it is looked up from the source number for each
// row.
KeyRow ToKeyRow(const RowSet& rs, int row) {
  KeyRow k;
  k.id = rs.At(row, QStringLiteral("Id")).IntegerValue();
  k.source = static_cast<int>(rs.At(row, QStringLiteral("MatchSource")).IntegerValue());
  k.shortName = SourceMethods::ToSourceShortName(k.source);
  k.key = rs.At(row, QStringLiteral("MatchKey")).StringValue();
  k.matchName = rs.At(row, QStringLiteral("MatchName")).StringValue();
  k.primary = rs.At(row, QStringLiteral("isPrimaryKey")).BooleanValue();
  return k;
}
}  // namespace

std::vector<KeyRow> RelativeKeys(qint64 relativeId) {
  std::vector<KeyRow> out;
  RowSetPtr rs = GetData(QStringLiteral("Select * From MatchKeys Where RelativeId = ?"), {relativeId});
  if (!rs) return out;
  for (int i = 0; i < rs->RowCount(); ++i) out.push_back(ToKeyRow(*rs, i));
  // The order is by the source's short name, ignoring case. A stable sort keeps keys of the same
  // source in the order they were read. KeysOfRelative gives the same keys without this sort.
  std::stable_sort(out.begin(), out.end(), [](const KeyRow& a, const KeyRow& b) {
    return a.shortName.compare(b.shortName, Qt::CaseInsensitive) < 0;
  });
  return out;
}

namespace {
// A null row set gives an empty list, so callers cannot tell a failed read from a relative or key
// without rows.
std::vector<KeyRow> KeysRead(RowSetPtr rs) {
  std::vector<KeyRow> out;
  for (int r = 0; rs && r < rs->RowCount(); ++r) out.push_back(ToKeyRow(*rs, r));
  return out;
}
}  // namespace

std::vector<KeyRow> KeysOfRelative(qint64 relativeId) {
  return KeysRead(GetData(QStringLiteral("Select * from MatchKeys where RelativeId = ?"), {relativeId}));
}

std::vector<KeyRow> KeysNamed(const QString& key) {
  return KeysRead(GetData(QStringLiteral("Select * from MatchKeys where MatchKey = ?"), {key}));
}

std::optional<KeyRow> KeyById(qint64 keyId) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from MatchKeys where Id = ?"), {keyId});
  if (!rs) return std::nullopt;
  return ToKeyRow(*rs, 0);
}

// The new value is the opposite of the one just read from the database, not of what a list shows.
// Only this key is changed; the relative's other keys keep their flags.
bool TogglePrimary(qint64 keyId) {
  const auto key = KeyById(keyId);
  if (!key) return false;
  if (Db()->UpdateRow(QStringLiteral("MatchKeys"), keyId,
                      DatabaseRow().Set(QStringLiteral("isPrimaryKey"), !key->primary)))
    return true;
  Report();
  return false;
}

// The place is passed on as the title of the error report, so that callers on different pages can
// name their own. False also means that the key was not found, and then nothing is reported.
bool DeleteKey(qint64 keyId, const QString& place) {
  if (!KeyById(keyId)) return false;
  if (Db()->DeleteRow(QStringLiteral("MatchKeys"), keyId)) return true;
  FileMethods::myDatabaseException(place, Db()->LastError(), false);
  return false;
}

// No value means that no row was found; a row with an empty key gives a present but empty text.
// Test for the value first, then for its content.
std::optional<QString> ProfileGedmatchKit(qint64 profileRelativeId) {
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from MatchKeys where RelativeId = ? and MatchSource = 3"), {profileRelativeId});
  if (!rs) return std::nullopt;
  return rs->Column(QStringLiteral("MatchKey")).StringValue();
}

QString GedmatchUrl(const QString& host, bool xCompare, const QString& kit1, const QString& kit2) {
  QUrl url(host);
  QString path = url.path();
  // Ensures one slash between the host's path and the script name: an empty path becomes
  // "/v_compare1.php", and "/tools" becomes "/tools/v_compare1.php".
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  url.setPath(path + (xCompare ? QStringLiteral("vx_compare1.php") : QStringLiteral("v_compare1.php")));
  QUrlQuery query;
  // Each kit is encoded whole, so "&", "#" and blanks stay inside it.
  query.addQueryItem(QStringLiteral("kit1"), QString::fromLatin1(QUrl::toPercentEncoding(kit1)));
  query.addQueryItem(QStringLiteral("kit2"), QString::fromLatin1(QUrl::toPercentEncoding(kit2)));
  url.setQuery(query);
  // Fully encoded output keeps the escapes made above: a kit "A&B" stays "A%26B" and does not
  // start a new parameter.
  return url.toString(QUrl::FullyEncoded);
}

// ----------------------------------------------------------- Search results

ResultRow ResultFromJoin(const RowSetPtr& row) {
  // Expects the current row to carry columns of both ProfileToRelative and Relatives. A null or
  // finished row gives a default result. Initials, ahnentafel and status name are looked up for
  // each call, so use SearchResultRows for long lists.
  ResultRow r;
  if (!row || row->AfterLastRow()) return r;
  r.relativeId = row->Column(QStringLiteral("RelativeId")).IntegerValue();
  r.name = row->Column(QStringLiteral("RelativeName")).StringValue();
  r.dataSource = row->Column(QStringLiteral("DataSource")).IntegerValue();
  r.profileId = row->Column(QStringLiteral("ProfileId")).IntegerValue();
  r.initials = ProfileMethods::ToProfileInitials(r.profileId);
  r.hasAhnentafel = AhnentafelMethods::hasAhnentafel(r.relativeId);
  r.statusName = RelativeMethods::ToStatusName(row->Column(QStringLiteral("Status")).IntegerValue());
  return r;
}

std::vector<ResultRow> SearchResultRows(const std::vector<qint64>& ids, bool allProfiles, qint64 currentProfileId,
                                        bool* failed) {
  // Works in two passes: the first reads the links chunk by chunk into a hash by relative id, the
  // second walks ids to restore the search's order, which the SQL order does not keep. Ids without
  // a matching link are left out.
  std::vector<ResultRow> out;
  if (!OpenDb() || ids.empty()) return out;
  QHash<qint64, ResultRow> found;
  // The outer join keeps a link whose Relatives row is absent. Ordering by the link's Id within a
  // relative decides which link is met first, and so which profile the result names. The callback
  // below reads the columns by position, so a change to this list must be matched there.
  const QString sql = QStringLiteral(
                          "Select ProfileToRelative.RelativeId, ProfileToRelative.ProfileId, Relatives.RelativeName, "
                          "Relatives.DataSource, Relatives.Status, "
                          "Exists (Select 1 from Ahnentafels where Ahnentafels.RelativeId = "
                          "ProfileToRelative.RelativeId and Ahnentafels.Seq = 1) "
                          "from ProfileToRelative Left Outer Join Relatives on "
                          "ProfileToRelative.RelativeId=Relatives.Id where ") +
                      (allProfiles ? QString() : QStringLiteral("ProfileToRelative.ProfileId = ? and ")) +
                      QStringLiteral(
                          "ProfileToRelative.RelativeId in (%1) "
                          "Order By ProfileToRelative.RelativeId, ProfileToRelative.Id");
  // The profile id stands before the id list because its question mark comes first in the
  // statement.
  const Params leading = allProfiles ? Params{} : Params{currentProfileId};
  // As many ids as one statement binds beside the profile id; one statement
  // per chunk, so that a chunk that fails leaves the others.
  const size_t chunk = IdChunks::Fit(IdChunks::kMostValues, static_cast<size_t>(leading.size()));
  // With a chunk of 100, for example, 250 ids make the ranges 0-99, 100-199 and 200-249; std::min
  // cuts the last one short.
  for (size_t start = 0; start < ids.size(); start += chunk) {
    const size_t end = std::min(ids.size(), start + chunk);
    if (!IdChunks::ForEach(
            *Db(), ids.data() + start, ids.data() + end, sql, leading,
            [&](Statement& st) {
              const qint64 id = st.Int(0);
              // With all profiles a relative can have several links, and an id may also be
              // repeated in a later chunk; the first row read wins.
              if (found.contains(id)) return;  // the first link of the relative
              ResultRow r;
              r.relativeId = id;
              r.profileId = st.Int(1);
              r.name = st.Text(2);
              r.dataSource = st.Int(3);
              r.statusName = RelativeMethods::ToStatusName(st.Int(4));
              r.hasAhnentafel = st.Int(5) != 0;
              found.insert(id, r);
            },
            chunk)) {
      Report();
      // The flag is only ever set to true, so the caller must clear it beforehand. Rows read by
      // the other chunks are still returned.
      if (failed) *failed = true;
    }
  }
  // Initials are looked up once per profile and then reused, since many rows can share the same
  // one.
  QHash<qint64, QString> initials;
  for (qint64 id : ids) {
    auto it = found.find(id);
    if (it == found.end()) continue;
    // Copied before the erase below, which invalidates the iterator.
    ResultRow r = *it;
    found.erase(it);  // each relative once, as the search lists it
    auto known = initials.find(r.profileId);
    if (known == initials.end()) known = initials.insert(r.profileId, ProfileMethods::ToProfileInitials(r.profileId));
    r.initials = *known;
    out.push_back(std::move(r));
  }
  return out;
}

// ---------------------------------------------------------------- MRCA note

namespace {
RowSetPtr Ancestor(qint64 relativeId, qint64 seq) {
  return GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq});
}

// Covers the relative's link rows for all profiles. They change in one transaction, so one failed
// row undoes the notes already written. With replace the line becomes the whole note.
bool AppendToNotes(qint64 relativeId, const QString& line, bool replace) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ?"), {relativeId});
  if (!rs) return false;
  Database& db = *Db();
  Transaction tx(db);
  for (int i = 0; i < rs->RowCount(); ++i) {
    QString note = line;
    if (!replace) {
      const QString old = rs->At(i, QStringLiteral("MRCANote")).StringValue();
      // The line break goes in only between two texts: "A" and "B" become two lines, while an
      // empty note becomes just "B" with no blank line on top.
      if (!old.isEmpty()) note = old + LineEnd() + line;
    }
    if (!db.UpdateRow(QStringLiteral("ProfileToRelative"), rs->At(i, QStringLiteral("Id")).IntegerValue(),
                      DatabaseRow().Set(QStringLiteral("MRCANote"), note))) {
      const DatabaseError error = db.LastError();
      tx.Rollback();
      FileMethods::myDatabaseException(PageTitle(), error, false);
      return false;
    }
  }
  return tx.Commit();
}
}  // namespace

// Uses ahnentafel numbering, where the father of person n is 2n and the mother 2n + 1. If the
// group is on Seq 5, the parents are 10 and 11, and the line reads "father m. mother thru child"
// with their names. The text is empty without an ahnentafel, a matching group or a father.
QString AddCopyMRCANote(qint64 relativeId, const QString& group, bool copy) {
  if (!AhnentafelMethods::hasAhnentafel(relativeId)) return QString();
  // Group names match without regard to case. When several ancestors carry the group, the lowest
  // Seq, the one nearest the relative, is used.
  RowSetPtr child = GetData(
      QStringLiteral("Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) Order By Seq, Id"),
      {relativeId, group});
  if (!child) return QString();
  const qint64 s = child->Column(QStringLiteral("Seq")).IntegerValue();
  RowSetPtr father = Ancestor(relativeId, 2 * s);
  if (!father) return QString();
  QString line = father->Column(QStringLiteral("Name")).StringValue();
  RowSetPtr mother = Ancestor(relativeId, 2 * s + 1);
  // With no mother on file the father's name alone is returned, and this happens before the copy
  // step.
  if (!mother) return line;
  line += QStringLiteral(" m. ") + mother->Column(QStringLiteral("Name")).StringValue() + QStringLiteral(" thru ") +
          child->Column(QStringLiteral("Name")).StringValue();
  // Other profiles' notes gain the line; they are never replaced by it.
  if (copy) AppendToNotes(relativeId, line, false);
  return line;
}

// Replaces the note on the relative's link to each profile, so an empty note clears them all.
bool CopyNoteToAll(qint64 relativeId, const QString& note) { return AppendToNotes(relativeId, note, true); }

// Takes the text behind the last blank and keeps one blank in front: "Ann Lee" gives " Lee". A
// single word such as "Lee" comes back without the blank. A caption that ends in a blank has an
// empty last part, so "Ann Lee " gives the whole trimmed text, "Ann Lee".
QString SearchLastNameText(const QString& caption) {
  const QString trimmed = caption.trimmed();
  if (trimmed.isEmpty()) return QString();
  const QStringList parts = caption.split(QLatin1Char(' '));
  if (parts.size() >= 2 && !parts.last().trimmed().isEmpty()) return QLatin1Char(' ') + parts.last();
  return trimmed;
}

}  // namespace RelativePageData
