/*
 * Reads and writes what the project holds about a relative (its record, keys, links and
 * ahnentafel), deletes relatives with the rows that hang on them, and builds the web addresses of
 * match pages. A null row set stands for no row as well as for a failed read; where the two must
 * be told apart, ReadState::LastReadFailed() is asked straight after the read. Setters edit the
 * row just read and save it, and report a failed save through FileMethods::myDatabaseException.
 * Both delete functions open a transaction and run the same ordered cascade inside it, and the
 * cascade itself opens none.
 */
#include "model/RelativeMethods.h"

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/KitKeys.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/AhnentafelMethods.h"
#include "model/MatchMethods.h"
#include "model/PreferenceList.h"
#include "model/ProfileMethods.h"
#include "model/SourceMethods.h"

namespace RelativeMethods {

namespace {

// The outer join keeps a link whose relative row is gone, with the relative's columns null. Both
// tables have an Id, so a condition on it has to name its table. The space at the end lets callers
// append their WHERE.
const QString kJoinP2R = QStringLiteral(
    "Select * from ProfileToRelative Left Outer Join Relatives on ProfileToRelative.RelativeId=Relatives.Id ");

bool NoSegmentData(qint64 code) { return SourceMethods::NoSegmentData(static_cast<int>(code)); }
QString SourceName(qint64 code) { return SourceMethods::ToSourceName(static_cast<int>(code)); }
QString SourceShortName(qint64 code) { return SourceMethods::ToSourceShortName(static_cast<int>(code)); }

// Relatives columns that may be written one at a time, with their kind.
enum class Kind { Text, Integer, Boolean };
// The name is both what a caller's column is matched with and the spelling that is written; the
// kind decides how SetRelativeField turns its text or number into a value.
struct ColumnDef {
  const char* name;
  Kind kind;
};
// SetRelativeField refuses a column that is not listed here, so a new writable column needs an
// entry with the right kind. Id is left out, so it cannot be changed that way.
constexpr ColumnDef kRelativeColumns[] = {
    {"RelativeName", Kind::Text},       {"Sex", Kind::Text},
    {"MaternalHaplogroup", Kind::Text}, {"PaternalHaplogroup", Kind::Text},
    {"Ethnicity", Kind::Text},          {"SurnameList", Kind::Text},
    {"FamilyLocations", Kind::Text},    {"ContactName", Kind::Text},
    {"ContactEmail", Kind::Text},       {"ContactPhone", Kind::Text},
    {"Status", Kind::Integer},          {"StatusDate", Kind::Text},
    {"DataSource", Kind::Integer},      {"AhnentafelLocked", Kind::Boolean},
    {"UserDefined", Kind::Text},        {"isProfileRelative", Kind::Boolean},
    {"isBold", Kind::Boolean},          {"DuplicateNameDate", Kind::Text},
};

// The pointer leads into the constant table, so it stays valid and nobody frees it. Null means the
// column may not be written.
const ColumnDef* FindColumn(const QString& column) {
  for (const auto& c : kRelativeColumns) {
    if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------ row readers

RowSetPtr ToRelative(qint64 relativeId) {
  return GetData(QStringLiteral("Select * from Relatives WHERE Id = ?"), {relativeId});
}

// Id settles the order of rows with the same Seq, so repeated reads list them alike.
RowSetPtr ToRelativeAhnentafel(qint64 relativeId) {
  return GetData(QStringLiteral("SELECT * from Ahnentafels WHERE RelativeId = ? Order By Seq, Id"), {relativeId});
}

RowSetPtr ToP2Relative(const std::shared_ptr<Profile>& current, qint64 relativeId) {
  if (!current) return nullptr;
  return GetData(kJoinP2R + QStringLiteral("WHERE ProfileToRelative.RelativeId = ? and ProfileId = ?"),
                 {relativeId, current->Id});
}

// A profileId of -1 asks for the relative's 'Tree' links, which belong to no profile; another
// value asks for that profile's 'Profile' links. A negative source leaves the source open. The
// parameters are added in the order of the question marks, so a new condition has to keep the two
// in step.
RowSetPtr ToRelativeLinks(qint64 relativeId, qint64 profileId, qint64 source) {
  QString sql;
  Params params{relativeId};
  if (profileId == -1) {
    sql = QStringLiteral("Select * from RelativeLinks where RelativeId = ? and TypeURL = 'Tree'");
  } else {
    sql = QStringLiteral("Select * from RelativeLinks where RelativeId = ? and ProfileId = ? and TypeURL = 'Profile'");
    params << profileId;
  }
  // 0 is a source of its own (SaveFTLink stores links under it), so only negative values mean no
  // source test.
  if (source >= 0) {
    sql += QStringLiteral(" and DataSource = ?");
    params << source;
  }
  return GetData(sql, params);
}

// Gives the field as text, empty when the relative is not found. The lock flag comes back as
// "True" or "False", the same words SetRelativeField accepts for a boolean column.
QString ToRelativeField(qint64 relativeId, const QString& field) {
  RowSetPtr rs = ToRelative(relativeId);
  if (!rs) return QString();
  if (field.compare(QLatin1String("AhnentafelLocked"), Qt::CaseInsensitive) == 0)
    return rs->Column(field).BooleanValue() ? QStringLiteral("True") : QStringLiteral("False");
  if (field.compare(QLatin1String("DataSource"), Qt::CaseInsensitive) == 0 ||
      field.compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
    return QString::number(rs->Column(field).IntegerValue());
  return rs->Column(field).StringValue();
}

// The row is the join of link and relative, so columns of either table can be asked for, as
// ToRelativeNote does with MRCANote.
QString ToP2RelativeField(const std::shared_ptr<Profile>& current, qint64 relativeId, const QString& field) {
  if (!current) return QString();
  RowSetPtr rs = GetData(kJoinP2R + QStringLiteral("WHERE ProfileId = ? and ProfileToRelative.RelativeId = ?"),
                         {current->Id, relativeId});
  if (!rs) return QString();
  if (field.compare(QLatin1String("AhnentafelLocked"), Qt::CaseInsensitive) == 0)
    return rs->Column(field).BooleanValue() ? QStringLiteral("True") : QStringLiteral("False");
  return rs->Column(field).StringValue();
}

QString ToRelativeNote(const std::shared_ptr<Profile>& current, qint64 relativeId) {
  return ToP2RelativeField(current, relativeId, QStringLiteral("MRCANote")).trimmed();
}

// A code outside the list reads as "New": with four names, 0 to 3 give their names, while 4 and -1
// give "New".
QString ToStatusName(qint64 code) {
  const QStringList& names = App().StatusCodes;
  if (code < 0 || code >= names.size()) return QStringLiteral("New");
  return names[code];
}

// An empty result means the relative was not found, which keeps it apart from "New" for an
// unlisted code.
QString ToRelativeStatus(qint64 relativeId) {
  RowSetPtr rs = ToRelative(relativeId);
  if (!rs) return QString();
  return ToStatusName(rs->Column(QStringLiteral("Status")).IntegerValue());
}

qint64 ToRelativeProfileId(qint64 relativeId) { return ProfileMethods::toProfileId(relativeId); }

QString ToRelativeProfileNames(qint64 relativeId) {
  QStringList initials;
  RowSetPtr rs = ProfileMethods::ToProfileToRelative(relativeId, -1);
  if (rs) {
    // The ids are gathered first, so the look-ups of the initials run only after the walk through
    // the row set has ended.
    std::vector<qint64> profiles;
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
      profiles.push_back(rs->Column(QStringLiteral("ProfileId")).IntegerValue());
    for (qint64 p : profiles) initials << ProfileMethods::ToProfileInitials(p);
  }
  // Sorting makes the text independent of the order of the rows. Without a link the result is the
  // bare "Profiles: " label.
  initials.sort();
  return QStringLiteral("Profiles: ") + initials.join(QStringLiteral(", "));
}

// With source -1 the key is compared as given, and among several sources the lowest MatchSource
// wins, then the lowest Id. With a source the key is first put in the form KitKeys::Stored gives
// for it, as in isPrimaryKey. The result is -1 when no row is read or its relative id is null.
qint64 ToRelativeId(const QString& key, qint64 source) {
  RowSetPtr rs =
      source == -1
          ? GetData(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? Order By MatchSource, Id"),
                    {key})
          : GetData(
                QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
                {KitKeys::Stored(source, key), source});
  if (!rs) return -1;
  const FieldValue v = rs->ColumnAt(0);
  return v.IsNull() ? -1 : v.IntegerValue();
}

// Only the first letter counts: "Maternal" gives "M" and "paternal" gives "P", while "unknown" and
// an empty text give "?". SetRelativeSide is stricter and takes a single letter only.
QString ToSideCode(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("?");
  const QString first = text.left(1).toUpper();
  if (QStringLiteral("MPB?I").contains(first)) return first;
  return QStringLiteral("?");
}

QString toSortedSurnameList(const QString& surnames) {
  // The sorted items are trimmed, none empty.
  QStringList items = StringFunctions::ToSortedList(surnames, QStringLiteral(";"));
  if (items.isEmpty()) return QString();
  for (QString& item : items) item = Utilities::ToTitleCase(item);
  return items.join(QLatin1Char(';'));
}

// ------------------------------------------------------ tests and setters

QString CalcRelationship(double totalCMs) {
  // Only a total of exactly 0 has no relationship. Each bound below belongs to the closer group:
  // 17.9 is a Distant Cousin, 18.0 a 4th Cousin, and 1139.0 is already Close Family.
  if (totalCMs == 0.0) return QString();
  if (totalCMs < 18.0) return QStringLiteral("Distant Cousin");
  if (totalCMs < 72.0) return QStringLiteral("4th Cousin");
  if (totalCMs < 144.0) return QStringLiteral("3rd Cousin");
  if (totalCMs < 418.0) return QStringLiteral("2nd Cousin");
  if (totalCMs < 1139.0) return QStringLiteral("1st Cousin");
  return QStringLiteral("Close Family");
}

// The value comes from textValue or intValue, where a negative intValue means that no number is
// given. The given text is returned after a save and also when no relative is found; an unknown
// column or a failed save returns an empty text.
QString SetRelativeField(qint64 relativeId, const QString& column, const QString& textValue, qint64 intValue) {
  const ColumnDef* def = FindColumn(column);
  // No statement has run at this point, so the error is made here in the form of a database error
  // and reported the same way.
  if (!def) {
    FileMethods::myDatabaseException(QStringLiteral("SetRelativeField"),
                                     DatabaseError{1, QStringLiteral("no such column: ") + column}, false);
    return QString();
  }
  RowSetPtr rs = ToRelative(relativeId);
  if (!rs) return textValue;
  // From here on the table's spelling is used, not the caller's, which may differ in case.
  const QString name = QLatin1String(def->name);
  QVariant value;
  switch (def->kind) {
    case Kind::Boolean:
      // The words come before the number: "False" with intValue 1 writes false. The number decides
      // only when the text is neither word.
      if (textValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
      } else if (textValue.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
      } else if (intValue >= 0) {
        value = intValue != 0;
      } else {
        value = textValue;
      }
      break;
    // Here the number comes before the text: intValue 2 with the text "5" writes 2, and the text
    // is read only when intValue is negative.
    case Kind::Integer: value = intValue >= 0 ? intValue : Utilities::toInt(textValue); break;
    // The number is used only when the text is empty: an empty text with intValue 7 writes "7",
    // but "Smith" with 7 writes "Smith".
    case Kind::Text:
      // A name or note reading "True" stays text.
      value = intValue >= 0 && textValue.isEmpty() ? QVariant(QString::number(intValue)) : QVariant(textValue);
      break;
  }
  rs->EditRow();
  rs->SetColumn(name, value);
  if (!rs->SaveRow()) {
    FileMethods::myDatabaseException(QStringLiteral("SetRelativeField"), Db()->LastError(), false);
    return QString();
  }
  return textValue;
}

QString SetRelativeSide(qint64 relativeId, const QString& side, qint64 profileId) {
  const QString upper = side.toUpper();
  // The size test is needed because contains() is also true for an empty text and for a run such
  // as "MP". Whatever is not exactly one of the five letters becomes "?", so "Maternal" does too.
  const QString code = upper.size() == 1 && QStringLiteral("MPB?I").contains(upper) ? upper : QStringLiteral("?");
  // Without a profile nothing is written; the caller just gets the normalised code.
  if (profileId < 0) return code;
  return ProfileMethods::SetP2RField(relativeId, QStringLiteral("Side"), code, profileId);
}

// Answers true unless the option is on and the stored row says otherwise, so a key without a row
// counts as primary.
bool isPrimaryKey(const QString& key, qint64 source) {
  if (!App().Options || !App().Options->UsePrimaryKey) return true;
  RowSetPtr rs =
      GetData(QStringLiteral("Select isPrimaryKey from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
              {KitKeys::Stored(source, key), source});
  if (!rs) return true;
  return rs->ColumnAt(0).BooleanValue();
}

// Only the existence of a row is tested. A failed read also gives null and so reads as false.
bool IsSource(qint64 relativeId, qint64 source) {
  return GetData(QStringLiteral("Select Id from MatchKeys where RelativeId = ? and MatchSource = ?"),
                 {relativeId, source}) != nullptr;
}

// Looks for the name, ignoring case, among the match keys of other relatives; several keys of the
// same relative under one name are no duplicate. It costs a query per call, which DuplicateNames
// avoids when many rows are tested.
bool hasDuplicateName(const QString& name, qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select RelativeId from MatchKeys where lower(MatchName) = lower(?)"), {name});
  if (!rs) return false;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (rs->ColumnAt(0).IntegerValue() != relativeId) return true;
  }
  return false;
}

// Takes a snapshot of which relatives hold each lower-cased name. Later changes to MatchKeys show
// only after another Load. The old names go first, so after a failed read Has finds no duplicates
// at all.
void DuplicateNames::Load() {
  owners_.clear();
  RowSetPtr rs = GetData(QStringLiteral("Select MatchName, RelativeId from MatchKeys"));
  if (!rs) return;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    owners_[rs->ColumnAt(0).StringValue().toLower()].insert(rs->ColumnAt(1).IntegerValue());
}

// Lower-cases the name as Load did, otherwise the look-up would miss. If a name is held by
// relative 7 alone, the answer is false for 7 and true for 8; if it is held by 7 and 9, it is true
// for both. An unknown name gives false.
bool DuplicateNames::Has(const QString& name, qint64 relativeId) const {
  const auto it = owners_.constFind(name.toLower());
  if (it == owners_.constEnd()) return false;
  return it->size() > 1 || !it->contains(relativeId);
}

// A relative whose source has no segment data cannot be compared, so the pair counts as sharing a
// chromosome. Otherwise the first one's chromosomes go into a set and the second one's matches are
// walked until one is in it: {1, 5} against 9, 5 stops at 5. If either has no matches the answer
// is false.
bool hasCommomChr(qint64 relativeId1, qint64 relativeId2) {
  if (NoSegmentData(ToRelativeField(relativeId1, QStringLiteral("DataSource")).toLongLong())) return true;
  if (NoSegmentData(ToRelativeField(relativeId2, QStringLiteral("DataSource")).toLongLong())) return true;
  QSet<qint64> chromosomes;
  RowSetPtr first = MatchMethods::ToMatches(relativeId1);
  if (!first) return false;
  for (first->MoveToFirstRow(); !first->AfterLastRow(); first->MoveToNextRow())
    chromosomes.insert(first->Column(QStringLiteral("Chr")).IntegerValue());
  RowSetPtr second = MatchMethods::ToMatches(relativeId2);
  if (!second) return false;
  for (second->MoveToFirstRow(); !second->AfterLastRow(); second->MoveToNextRow()) {
    if (chromosomes.contains(second->Column(QStringLiteral("Chr")).IntegerValue())) return true;
  }
  return false;
}

// The standard form of the surname is tried first, then the surnames that MySurnames lists under
// that form. Those are passed on just as they stand between the commas, without ToStdSurname.
bool isSurnameFound(const std::shared_ptr<Profile>& current, const QString& surname) {
  const QString std = AhnentafelMethods::ToStdSurname(surname);
  if (std.isEmpty()) return false;
  if (ProfileMethods::isProfileSurname(current, std)) return true;
  const auto it = App().MySurnames.constFind(std);
  if (it != App().MySurnames.constEnd()) {
    const QStringList parts = it.value().split(QLatin1Char(','));
    for (const QString& part : parts) {
      if (ProfileMethods::isProfileSurname(current, part)) return true;
    }
  }
  return false;
}

// Titles and suffixes are dropped wherever they stand, not just at the ends: "Dr John Smith III"
// gives "John Smith", and so does "John V Smith", as "v" is in the list. A name made only of such
// words gives an empty text.
QString toCleanName(const QString& name) {
  static const QStringList kDropped = {
      QStringLiteral("sr"),  QStringLiteral("jr"),  QStringLiteral("i"),   QStringLiteral("ii"),  QStringLiteral("iii"),
      QStringLiteral("iv"),  QStringLiteral("v"),   QStringLiteral("vi"),  QStringLiteral("phd"), QStringLiteral("esq"),
      QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"), QStringLiteral("4th"), QStringLiteral("5th"),
      QStringLiteral("maj"), QStringLiteral("col"), QStringLiteral("lt"),  QStringLiteral("ms"),  QStringLiteral("mrs"),
      QStringLiteral("mr"),  QStringLiteral("dr"),  QStringLiteral("md")};
  const QString cleaned = StringFunctions::toAlphanumeric(name, QString()).trimmed();
  QStringList words = cleaned.split(QLatin1Char(' '));
  // Runs from the last word to the first, so a removal does not shift the words still to be
  // tested.
  for (qsizetype i = words.size() - 1; i >= 0; --i) {
    if (kDropped.contains(words[i].toLower())) words.removeAt(i);
  }
  if (words.isEmpty()) return QString();
  return Utilities::RemoveDoubleSpaces(words.join(QLatin1Char(' ')).trimmed());
}

// ---------------------------------------------------------- delete cascade

bool DeleteRelative(qint64 relativeId, bool refresh) {
  Application& app = App();
  if (ProfileMethods::IsProfileRelative(relativeId, false)) return false;
  // Without a sure answer the relative might be a profile's own record.
  if (ReadState::LastReadFailed()) return false;
  RowSetPtr rs = ToRelative(relativeId);
  // Going on is right only when the relative is known to be absent; the refresh below would
  // otherwise announce a deletion after a read that failed.
  if (!rs && ReadState::LastReadFailed()) return false;
  bool deleted = false;
  if (rs) {
    Transaction tx(*Db());
    // The mark is numbered because the first cascade statement names the id set twice, and both
    // places must take the same single value.
    bool ok = tx.IsActive() && DeleteCascade(*Db(), QStringLiteral("(?1)"), {relativeId});
    if (ok) ok = tx.Commit();
    if (!ok) {
      // The error is kept before the rollback, which is database work of its own and could replace
      // it.
      const DatabaseError error = Db()->LastError();
      tx.Rollback();
      FileMethods::myDatabaseException(QStringLiteral("DeleteRelative"), error, false);
      return false;
    }
    deleted = true;
  }
  // Sent even when there was no row to delete, so that views still showing the id can drop it. The
  // result then stays false.
  if (refresh) Q_EMIT app.Events().RelativeDeleted(relativeId);
  return deleted;
}

// One transaction spans all the chunks, so either every chunk's deletions are kept or none.
// Profiles' own records and unknown ids are passed over without an error. The result is the number
// of relatives deleted, or -1 with the error filled in if the caller gave a place for it. No
// RelativeDeleted event is sent, so refreshing is left to the caller.
qint64 DeleteRelatives(const std::vector<qint64>& relativeIds, DatabaseError* error) {
  // The marks are numbered, as the cascade names the list in several terms.
  constexpr size_t kChunk = IdChunks::kIdsPerStatement;
  // Called in the return statement, so the error is read while the transaction object still
  // exists, before its destructor runs.
  auto failed = [&]() {
    if (error) *error = Db()->LastError();
    return qint64{-1};
  };
  Transaction tx(*Db());
  if (!tx.IsActive()) return failed();
  qint64 deleted = 0;
  // The last chunk takes what is left: with a chunk of 500, 1200 ids go as 500, 500 and 200. An
  // empty list runs no chunk and returns 0.
  for (size_t at = 0; at < relativeIds.size(); at += kChunk) {
    const size_t n = std::min(kChunk, relativeIds.size() - at);
    Params given;
    QStringList marks;
    for (size_t i = 0; i < n; ++i) {
      given.push_back(relativeIds[at + i]);
      marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QString list = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // The relatives that exist and are no profile's own record.
    RowSetPtr rs = Db()->Select(QStringLiteral("Select r.Id from Relatives r where r.Id in %1 and not exists "
                                               "(Select 1 from Profiles p where p.RelativeId = r.Id)")
                                    .arg(list),
                                given);
    if (!rs) return failed();
    if (rs->RowCount() == 0) continue;
    // The marks are built again, as the cascade gets only the ids that passed. If 4, 8 and 9 were
    // given and 8 is a profile's own record, the list becomes (?1,?2) with the values 4 and 9.
    Params ids;
    marks.clear();
    for (int i = 0; i < rs->RowCount(); ++i) {
      ids.push_back(rs->At(i, 0).IntegerValue());
      marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QString idList = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!DeleteCascade(*Db(), idList, ids)) return failed();
    // Counts relatives, not the rows the cascade removed with them. An id given twice counts once:
    // the select yields it once per chunk, and in a later chunk it is already gone.
    deleted += rs->RowCount();
  }
  if (!tx.Commit()) return failed();
  return deleted;
}

namespace {

// Children before the rows they refer to, so the foreign keys hold at every
// statement.
const char* const kCascade[] = {
    "Delete from ProfileToMatches where MatchId in (Select Id from Matches where RelativeId1 in %1 "
    "union all Select Id from Matches where RelativeId2 in %1)",
    "Delete from ProfileToMatches where RelativeId in %1",
    "Delete from Matches where RelativeId1 in %1",
    "Delete from Matches where RelativeId2 in %1",
    "Delete from ICWs where RelativeId1 in %1",
    "Delete from ICWs where RelativeId2 in %1",
    "Delete from ProfileToRelative where RelativeId in %1",
    "Delete from MatchKeys where RelativeId in %1",
    "Delete from Ahnentafels where RelativeId in %1",
    "Delete from RelativeLinks where RelativeId in %1",
    "Delete from RelativeNotes where RelativeId in %1",
    "Delete from Relatives where Id in %1",
};

}  // namespace

int DeleteCascadeSteps() { return static_cast<int>(std::size(kCascade)); }

// arg() puts the id set in at every %1 of the statement, while the parameters are bound once. A
// set with parameters therefore needs numbered marks such as ?1. A step out of range runs nothing
// and returns false.
bool DeleteCascadeStep(Database& db, int step, const QString& idSet, const Params& params) {
  if (step < 0 || step >= DeleteCascadeSteps()) return false;
  return db.Execute(QString::fromLatin1(kCascade[step]).arg(idSet), params);
}

// Stops at the first statement that fails and leaves the earlier ones done, so the caller has to
// hold a transaction and roll it back.
bool DeleteCascade(Database& db, const QString& idSet, const Params& params) {
  for (int step = 0; step < DeleteCascadeSteps(); ++step)
    if (!DeleteCascadeStep(db, step, idSet, params)) return false;
  return true;
}

// ------------------------------------------------ links and page addresses

WebHosts& Hosts() {
  // One set of hosts for the whole program. The reference can be written through, and a change
  // shows in every address built afterwards.
  static WebHosts hosts;
  return hosts;
}

bool IsWebAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

namespace {

// Also encodes "/", "?" and "&", so a key stays within its one path part or query value and cannot
// change the shape of the address.
QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// The first kit key of the profile that passes the test.
template <typename Test>
QString KitKey(const std::shared_ptr<Profile>& current, Test test) {
  if (!current) return QString();
  // The order of the profile's keys decides when several pass the test.
  for (const MatchKey& k : current->MatchKeys) {
    if (test(k)) return k.Key;
  }
  return QString();
}

}  // namespace

// A key that contains "http" is taken as a whole address and returned trimmed if IsWebAddress
// accepts it. Otherwise the short name picks the page. The result is empty for an unknown short
// name, and for "An" and "MH" when the profile has no kit of that source, since those pages
// compare two kits.
QString GetURL(const std::shared_ptr<Profile>& current, const QString& shortName, const QString& key) {
  if (key.toLower().contains(QLatin1String("http"))) return IsWebAddress(key) ? key.trimmed() : QString();
  const WebHosts& hosts = Hosts();
  if (shortName.compare(QLatin1String("23"), Qt::CaseInsensitive) == 0)
    return hosts.Site23 + QStringLiteral("/profile/") + Encoded(key) + QLatin1Char('/');
  if (shortName.compare(QLatin1String("An"), Qt::CaseInsensitive) == 0) {
    const QString kit = KitKey(current, [](const MatchKey& k) { return k.MatchSource == 5; });
    if (kit.isEmpty()) return QString();
    // A domain stored before the preference was checked cannot move the
    // address to another host.
    QString domain = App().Options ? App().Options->myDomain : QString();
    if (!PreferenceList::IsDomain(domain)) domain = QStringLiteral(".com");
    return hosts.SiteAncestry + domain + QStringLiteral("/discoveryui-matches/compare/") + Encoded(kit) +
           QStringLiteral("/with/") + Encoded(key);
  }
  // This page is the same for every match, so neither the key nor the profile goes into it.
  if (shortName.compare(QLatin1String("FT"), Qt::CaseInsensitive) == 0)
    return hosts.SiteFT + QStringLiteral("/my/familyfinder/matches/detail-view");
  if (shortName.compare(QLatin1String("MH"), Qt::CaseInsensitive) == 0) {
    const QString kit = KitKey(current, [](const MatchKey& k) { return k.MatchSource == 6; });
    if (kit.isEmpty()) return QString();
    const QString member = App().Options ? App().Options->MHMemberId : QString();
    return hosts.SiteMH + QStringLiteral("/dna/match/") + Encoded(kit) + QLatin1Char('-') + Encoded(key) +
           QLatin1Char('/') + Encoded(member);
  }
  return QString();
}

QString GetMHSegmentsURL(const std::shared_ptr<Profile>& current, const QString& key) {
  const QString kit = KitKey(current, [](const MatchKey& k) {
    return SourceShortName(k.MatchSource).compare(QLatin1String("MH"), Qt::CaseInsensitive) == 0;
  });
  if (kit.isEmpty()) return QString();
  // The address needs the kit in two forms. A kit "D-AB12" goes into kit_id as "AB12", while
  // match_ids keeps it whole, followed by a hyphen and the match's key.
  QString kitId = kit;
  const qsizetype at = kitId.indexOf(QLatin1String("D-"));
  if (at >= 0) kitId.remove(at, 2);
  const QString member1 = App().Options ? App().Options->MHMemberId : QString();
  const QString member2 = App().Options ? App().Options->MHMemberId2 : QString();
  return Hosts().SiteMH + QStringLiteral("/dna/chromosome-browser/compare/") + Encoded(member1) +
         QStringLiteral("?kit_id=") + Encoded(kitId) + QStringLiteral("&member_id=") + Encoded(member2) +
         QStringLiteral("&match_ids=") + Encoded(kit) + QLatin1Char('-') + Encoded(key);
}

void SaveFTLink(qint64 relativeId, qint64 source, const QString& address, bool replace) {
  if (address.trimmed().isEmpty()) return;
  // For this source the address tells which site the tree is on. The site names are tested before
  // "http", which a full address to either site contains as well; any other web address is filed
  // under 0, and a text with none of the three keeps its source.
  if (SourceName(source).compare(QLatin1String("23andMe"), Qt::CaseInsensitive) == 0) {
    const QString lower = address.toLower();
    if (lower.contains(QLatin1String("ancestry"))) {
      source = 5;
    } else if (lower.contains(QLatin1String("myheritage"))) {
      source = 6;
    } else if (lower.contains(QLatin1String("http"))) {
      source = 0;
    }
  }
  // Uses the source as settled above. The -1 selects 'Tree' links, which is the type the new row
  // below is stored with; if the two differed, a saved link would not be found and the next call
  // would add another.
  RowSetPtr rs = ToRelativeLinks(relativeId, -1, source);
  if (rs) {
    if (!replace) return;
    rs->EditRow();
    rs->SetColumn(QStringLiteral("TheURL"),
                  Utilities::UpdateValueIfEmpty(rs->Column(QStringLiteral("TheURL")).StringValue(), address, true));
    if (!rs->SaveRow()) FileMethods::myDatabaseException(QStringLiteral("SaveFTLink"), Db()->LastError(), false);
    return;
  }
  // A failed read must not pass for a missing link, or a second row could be added beside the
  // existing one.
  if (ReadState::LastReadFailed()) return;
  DatabaseRow row;
  row.Set(QStringLiteral("ProfileId"), qint64(-1))
      .Set(QStringLiteral("RelativeId"), relativeId)
      .Set(QStringLiteral("DataSource"), source)
      .Set(QStringLiteral("TheURL"), address)
      .Set(QStringLiteral("TypeURL"), QStringLiteral("Tree"));
  if (Db()->AddRow(QStringLiteral("RelativeLinks"), row) < 0)
    FileMethods::myDatabaseException(QStringLiteral("SaveFTLink"), Db()->LastError(), false);
}

// An existing link is removed or gets the new address, even an empty one. A missing link is added
// only when there is an address and nothing is to be removed; otherwise nothing happens and the
// result is true.
bool UpdateProfileLink(qint64 relativeId, qint64 profileId, qint64 source, const QString& address, bool remove) {
  RowSetPtr rs = GetData(
      QStringLiteral("Select * from RelativeLinks where ProfileId = ? and RelativeId = ? and DataSource = ? and "
                     "TypeURL = 'Profile'"),
      {profileId, relativeId, source});
  bool ok = true;
  if (rs) {
    if (remove) {
      ok = rs->RemoveRow();
    } else {
      rs->EditRow();
      rs->SetColumn(QStringLiteral("TheURL"), address);
      ok = rs->SaveRow();
    }
  } else if (ReadState::LastReadFailed()) {
    return false;  // the read was reported
  } else if (!remove && !address.isEmpty()) {
    DatabaseRow row;
    row.Set(QStringLiteral("ProfileId"), profileId)
        .Set(QStringLiteral("RelativeId"), relativeId)
        .Set(QStringLiteral("DataSource"), source)
        .Set(QStringLiteral("TheURL"), address)
        .Set(QStringLiteral("TypeURL"), QStringLiteral("Profile"));
    ok = Db()->AddRow(QStringLiteral("RelativeLinks"), row) >= 0;
  }
  // Only failed writes arrive here, as a failed read has already returned.
  if (!ok) FileMethods::myDatabaseException(QStringLiteral("UpdateProfileLink"), Db()->LastError(), false);
  return ok;
}

}  // namespace RelativeMethods
