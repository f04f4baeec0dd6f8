/*
 * Normalises surnames, places and semicolon-separated lists, and reads and writes ancestor entries
 * in the project database. Surnames are cleaned before the dictionary lookup; places are split at
 * commas, tidied part by part and rebuilt as town, county, state and country, and region keys are
 * cut from that result. The text functions share one whole-word replacer, and several of them read
 * the options, state lists and surname dictionary held by App(), so those settings affect their
 * results. The lookups turn a missing row into an empty text, an empty list or false, while the
 * two writers first fetch the existing row and then edit it.
 */
#include "model/AhnentafelMethods.h"

#include <QStringList>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeMethods.h"

namespace AhnentafelMethods {

namespace {

bool IsWordChar(QChar c) { return StringFunctions::IsLetterCode(c.unicode()); }

// Replaces every occurrence of the phrase (letter case ignored) that stands
// as whole words: a letter may not touch it on either side. Matching inside
// a longer word would damage names ("Privateer", "Jerusalem").
QString ReplaceWords(const QString& text, const QString& phrase, const QString& replacement) {
  // An empty phrase matches at every position with its end equal to its start, so the loop below
  // would never advance.
  if (phrase.isEmpty()) return text;
  QString out;
  qsizetype from = 0;
  qsizetype pos = 0;
  while ((pos = text.indexOf(phrase, from, Qt::CaseInsensitive)) >= 0) {
    const qsizetype end = pos + phrase.size();
    // An edge is tested only where the phrase itself has a letter there. For " co" in "kent co"
    // the leading blank passes the start test and the end of the text passes the other. In "york
    // cooper" the match ends at index 7, where another "o" follows, so it is refused. The
    // neighbours are read from the original text, so earlier replacements do not affect the test.
    const bool startOk = pos == 0 || !IsWordChar(phrase.front()) || !IsWordChar(text[pos - 1]);
    const bool endOk = end >= text.size() || !IsWordChar(phrase.back()) || !IsWordChar(text[end]);
    if (startOk && endOk) {
      out += text.mid(from, pos - from) + replacement;
      from = end;
    } else {
      // A refused match gives up just its first character to the output. The search resumes one
      // place later, so a valid match that overlaps the refused one is still found.
      out += text.mid(from, pos + 1 - from);
      from = pos + 1;
    }
  }
  return out + text.mid(from);
}

QString RemoveWords(const QString& text, const QString& word) { return ReplaceWords(text, word, QString()); }

}  // namespace

// Removing a word leaves the blanks on both sides of it, so blanks are collapsed a second time at
// the end. A surname that is nothing but "Unknown" or "Private" carries no name, and ToStdSurname
// tests for that empty result.
QString FixSurname(const QString& surname) {
  QString s = StringFunctions::toAlpha(surname, QString());
  s = Utilities::RemoveDoubleSpaces(s).toLower();
  s = RemoveWords(s, QStringLiteral("unknown"));
  s = RemoveWords(s, QStringLiteral("private"));
  return Utilities::ToTitleCase(Utilities::RemoveDoubleSpaces(s));
}

QString ToStdSurname(const QString& surname) {
  const QString cleaned = FixSurname(surname);
  if (cleaned.isEmpty()) return cleaned;
  // The dictionary keys are title case without blanks.
  QString key = cleaned;
  // "Van Dyke" is looked up as "Vandyke": once the blank is gone, title case has to be applied
  // again to match the key form. If the dictionary has no such key, the cleaned surname is
  // returned with its blanks kept.
  key.remove(QLatin1Char(' '));
  const auto it = App().MySurnames.constFind(Utilities::ToTitleCase(key));
  if (it != App().MySurnames.constEnd()) return it.value();
  return cleaned;
}

// Works on blank-separated words and returns the last one left, so "John Smith Jr." gives "Smith".
// The listed words are dropped wherever they stand, not just at the end, which also covers leading
// titles as in "Maj John Smith".
QString GetSurname(const QString& fullName) {
  static const QStringList kSuffixes = {
      QStringLiteral("sr"),   QStringLiteral("jr"),   QStringLiteral("i"),    QStringLiteral("ii"),
      QStringLiteral("iii"),  QStringLiteral("iv"),   QStringLiteral("v"),    QStringLiteral("vi"),
      QStringLiteral("phd"),  QStringLiteral("sr."),  QStringLiteral("jr."),  QStringLiteral("esq"),
      QStringLiteral("esq."), QStringLiteral("dr."),  QStringLiteral("phd."), QStringLiteral("1st"),
      QStringLiteral("2nd"),  QStringLiteral("3rd"),  QStringLiteral("4th"),  QStringLiteral("5th"),
      QStringLiteral("maj"),  QStringLiteral("maj."), QStringLiteral("col"),  QStringLiteral("col."),
      QStringLiteral("lt"),   QStringLiteral("lt.")};
  QStringList words = fullName.trimmed().split(QLatin1Char(' '));
  // Runs backwards so that removing a word does not shift the ones still to be tested.
  for (qsizetype i = words.size() - 1; i >= 0; --i) {
    if (kSuffixes.contains(words[i].toLower())) words.removeAt(i);
  }
  while (!words.isEmpty() && words.last().isEmpty()) words.removeLast();
  // Reached for a blank name as well as for one made up entirely of listed words, such as "Jr.
  // Esq".
  if (words.isEmpty()) return QString();
  // The word count is taken after the suffixes are gone, so "John Jr" counts as a single name.
  // Whether it yields "John" or nothing depends on this option, and missing options count as
  // switched on.
  const bool singleIsSurname = !App().Options || App().Options->AssumeSingleNameIsSurname;  // default on
  if (words.size() == 1 && !singleIsSurname) return QString();
  if (words.last().compare(QLatin1String("private"), Qt::CaseInsensitive) == 0) return QString();
  return words.last();
}

QString toFilteredAhnentafelName(const QString& name) {
  static const char* kMarkers[] = {"ggggggf", "gggggf", "ggggf", "gggf", "ggf",
                                   "ggggggm", "gggggm", "ggggm", "gggm", "ggm"};
  QString s = StringFunctions::toAlpha(name, QStringLiteral("-"));
  // The markers match as whole words, so "ggf" is not found inside "gggf" and the order of the
  // array does not affect the result.
  for (const char* marker : kMarkers) s = RemoveWords(s, QLatin1String(marker));
  return Utilities::RemoveDoubleSpaces(s);
}

// Blank input gives an empty text; otherwise the hyphens stay where they are, so
// "stratford-upon-avon" becomes "Stratford-Upon-Avon".
QString toHypenCaps(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  QStringList pieces = text.split(QLatin1Char('-'));
  for (QString& p : pieces) p = Utilities::ToTitleCase(p);
  return pieces.join(QLatin1Char('-'));
}

QString toCountry(const QString& part) {
  static const char* kPhrases[] = {"united states of america", "united states",    "american colonies",
                                   "british colonial america", "colonial america", "america"};
  QString s = part.toLower().trimmed();
  // Longer phrases must come before the shorter ones they contain. If "united states" were
  // replaced first, "united states of america" would turn into "USA of america" and end as "USA of
  // USA".
  for (const char* phrase : kPhrases) s = ReplaceWords(s, QLatin1String(phrase), QStringLiteral("USA"));
  // Title casing works on the whole text, including the USA just inserted. This match ignores
  // letter case, so it restores the capitals, and it also capitalises a "usa" that was given as
  // such.
  s = ReplaceWords(Utilities::ToTitleCase(s), QStringLiteral("Usa"), QStringLiteral("USA"));
  if (s.compare(QLatin1String("Eng"), Qt::CaseInsensitive) == 0) return QStringLiteral("England");
  return s.trimmed();
}

// Each word is listed with its leading blank, so it is removed only after other text: "kent
// county" becomes "Kent", while "county kerry" keeps its first word. " co." is tried before " co",
// which would otherwise take the letters and leave the full stop behind.
QString toCounty(const QString& part) {
  static const char* kWords[] = {" township", " parish", " county", " co.", " co"};
  QString s = part.toLower().trimmed();
  for (const char* word : kWords) s = RemoveWords(s, QLatin1String(word));
  return toHypenCaps(Utilities::ToTitleCase(s.trimmed()));
}

// With formatting on, a state code is replaced by the name at the same index, exactly as the list
// spells it. The two lists run in parallel, and the loop stops at the end of the shorter one. Text
// that is no known code, including a full state name, is only put into title case.
QString toState(const QString& part, bool force) {
  const QString s = part.trimmed();
  const Application& app = App();
  const bool format = force || (app.Options && app.Options->FormatStdLocation);
  if (format) {
    for (qsizetype i = 0; i < app.StateCodes.size() && i < app.StateNames.size(); ++i) {
      if (app.StateCodes[i].compare(s, Qt::CaseInsensitive) == 0) return app.StateNames[i];
    }
  }
  return toHypenCaps(Utilities::ToTitleCase(s));
}

// The raw text is the key, so two spellings of one place are held separately. An entry is computed
// once, under the FormatStdLocation option in force at that moment, and is not renewed if the
// option changes. The reference points into the hash, and a later call may insert and move
// entries, so copy the text if it must outlast the next call.
const QString& StdLocations::Of(const QString& place) {
  auto it = known_.constFind(place);
  if (it == known_.constEnd()) it = known_.insert(place, toStdLocation(place, false));
  return it.value();
}

// With formatting on, and MA listed as the code of Massachusetts, "Boston, Suffolk, ma" gains a
// USA part and becomes "Boston, Suffolk, Massachusetts, USA". Without formatting it stays at three
// parts, which are then read as county, state and country.
QString toStdLocation(const QString& place, bool force) {
  QString s = place.trimmed();
  if (s.isEmpty()) return QString();
  s = Utilities::RemoveDoubleSpaces(StringFunctions::toAlpha(s, QStringLiteral(",-")));
  QStringList parts = s.split(QLatin1Char(','));
  // Empty parts must go before the parts are counted, because the count decides what each one
  // means: "Boston,,USA" has to count as two. Going backwards keeps the remaining indices valid.
  for (qsizetype i = parts.size() - 1; i >= 0; --i) {
    parts[i] = Utilities::RemoveDoubleSpaces(parts[i]);
    if (parts[i].isEmpty()) parts.removeAt(i);
  }
  if (parts.isEmpty()) return QString();
  const Application& app = App();
  const bool format = force || (app.Options && app.Options->FormatStdLocation);
  if (format) {
    // Only the last part is compared with the states. A match there means the country was left
    // out, and without adding it the state would be handled as the country.
    const QString last = parts.last();
    bool found = false;
    for (const QString& name : app.StateNames) {
      if (name.compare(last, Qt::CaseInsensitive) == 0) {
        parts.append(QStringLiteral("USA"));
        found = true;
        break;
      }
    }
    if (!found) {
      for (const QString& code : app.StateCodes) {
        if (code.compare(last, Qt::CaseInsensitive) == 0) {
          // Takes the spelling of the list; toState later turns the code into the full name, as it
          // is passed the same format flag.
          parts.last() = code;
          parts.append(QStringLiteral("USA"));
          break;
        }
      }
    }
  }
  const QString sep = QStringLiteral(", ");
  // Captures the parts by reference and reads three of them from the given index, so it needs the
  // final list and at least three parts from there on.
  auto lastThree = [&](qsizetype from) {
    return toCounty(parts[from]) + sep + toState(parts[from + 1], format) + sep + toCountry(parts[from + 2]);
  };
  switch (parts.size()) {
    case 1: return toCountry(parts[0]);
    case 2: return toState(parts[0], format) + sep + toCountry(parts[1]);
    case 3: return lastThree(0);
    // The first part and the last three are kept and anything between is dropped: "A, B, C, D, E"
    // is built from A, C, D and E.
    default: return toHypenCaps(parts[0]) + sep + lastThree(parts.size() - 3);
  }
}

// Only cuts and tidies; it does not standardise names or drop empty parts. "Boston, Suffolk,
// Massachusetts, USA" gives "Suffolk, Massachusetts, USA", and a place of three parts or fewer
// keeps them all.
QString toRegion(const QString& place) {
  if (place.trimmed().isEmpty()) return QString();
  QStringList parts = place.split(QLatin1Char(','));
  for (QString& p : parts) p = Utilities::RemoveDoubleSpaces(p);
  while (parts.size() > 3) parts.removeFirst();
  return parts.join(QStringLiteral(", "));
}

QString toRegionKey(const QString& place) { return toRegion(toStdLocation(place.trimmed(), false)); }

namespace {

// Brings the different separators to ";" and splits there. The extra characters must include ";",
// since toAlpha runs before the split and keeps, beyond letters and blanks, what it is told to
// keep.
QStringList CleanedEntries(const QString& text, const QString& extra) {
  QString s = text;
  s.replace(QLatin1Char(':'), QLatin1Char(';'));
  s.replace(QLatin1Char('\\'), QLatin1Char(';'));
  s.replace(QLatin1Char('/'), QLatin1Char(';'));
  // The pair has to be replaced before the single characters, or each Windows line end would
  // become two separators with an empty entry between them.
  s.replace(QLatin1String("\r\n"), QLatin1String(";"));
  s.replace(QLatin1Char('\r'), QLatin1Char(';'));
  s.replace(QLatin1Char('\n'), QLatin1Char(';'));
  s = Utilities::RemoveDoubleSpaces(s);
  s = StringFunctions::toAlpha(s, extra);
  return s.split(QLatin1Char(';'));
}

}  // namespace

QString ToEthnicity(const QString& text) {
  QStringList entries = CleanedEntries(text, QStringLiteral(";,_"));
  for (QString& e : entries) e = e.trimmed();
  return StringFunctions::ToSortedList(entries.join(QLatin1Char(';')), QStringLiteral(";")).join(QLatin1Char(';'));
}

QString ToFamilyLocations(const QString& text) {
  QStringList entries = CleanedEntries(text, QStringLiteral(";,_-"));
  // Each entry is reduced to its region before sorting, so the order follows the county, state and
  // country rather than the town. The hyphen is kept in this list because place names may contain
  // it.
  for (QString& e : entries) e = toRegionKey(e);
  return StringFunctions::ToSortedList(entries.join(QLatin1Char(';')), QStringLiteral(";")).join(QLatin1Char(';'));
}

bool isRegion(const QString& place) {
  // GetData returns null when no row matches and also when the read fails, so a failed read
  // answers false here too.
  return GetData(QStringLiteral("Select * from Locations where Location = ?"), {place}) != nullptr;
}

// ---- Field access and lookups

namespace {

const QStringList& AhnentafelColumns() {
  static const QStringList kColumns = {QStringLiteral("Id"),           QStringLiteral("RelativeId"),
                                       QStringLiteral("Seq"),          QStringLiteral("Surname"),
                                       QStringLiteral("Name"),         QStringLiteral("Sex"),
                                       QStringLiteral("BirthYear"),    QStringLiteral("BirthPlace"),
                                       QStringLiteral("MarriageYear"), QStringLiteral("MarriagePlace"),
                                       QStringLiteral("DeathYear"),    QStringLiteral("DeathPlace"),
                                       QStringLiteral("EventSummary"), QStringLiteral("StdSurname"),
                                       QStringLiteral("GroupName"),    QStringLiteral("isBold")};
  return kColumns;
}

// The column as the table names it, or empty when the table has none such.
QString AhnentafelColumn(const QString& column) {
  // Serves as the list of permitted columns: callers may use any letter case, but go on with the
  // spelling found here or stop on the empty result.
  for (const QString& c : AhnentafelColumns()) {
    if (c.compare(column, Qt::CaseInsensitive) == 0) return c;
  }
  return QString();
}

QString FirstText(const RowSetPtr& rs, const QString& column) {
  return rs ? rs->Column(column).StringValue() : QString();
}

// The profile's own relative, or -1 (no record, or no profile).
bool ProfileOwnRelative(const std::shared_ptr<Profile>& current, qint64* relativeId) {
  // The output is left untouched on false, which is why the callers start it at -1.
  if (!current) return false;
  *relativeId = current->RelativeId;
  return true;
}

// Adds each value once (letter case ignored), then sorts.
QStringList DistinctSorted(const RowSetPtr& rs, const QString& column) {
  QStringList list;
  if (!rs) return list;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString value = rs->Column(column).StringValue();
    // The first spelling met is the one kept: "Smith" followed by "SMITH" leaves "Smith".
    if (!list.contains(value, Qt::CaseInsensitive)) list << value;
  }
  list.sort(Qt::CaseInsensitive);
  return list;
}

}  // namespace

QString GetAhnentafelField(qint64 relativeId, qint64 seq, const QString& column) {
  const QString name = AhnentafelColumn(column);
  if (name.isEmpty()) return QString();
  return FirstText(
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq}), name);
}

// A group may cover several entries; the lowest Seq wins, and Id settles a tie so that the answer
// does not vary between calls.
QString GetAncestorName(qint64 relativeId, const QString& groupName) {
  return FirstText(GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and GroupName = ? "
                                          "Order By Seq, Id Limit 1"),
                           {relativeId, groupName}),
                   QStringLiteral("Name"));
}

QString toAncestorName(const std::shared_ptr<Profile>& profile, qint64 seq) {
  qint64 relativeId = -1;
  if (!ProfileOwnRelative(profile, &relativeId)) return QString();
  return FirstText(
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq}),
      QStringLiteral("Name"));
}

QString toAncestorName(const std::shared_ptr<Profile>& profile, const QString& groupName) {
  qint64 relativeId = -1;
  if (!ProfileOwnRelative(profile, &relativeId)) return QString();
  return GetAncestorName(relativeId, groupName);
}

bool hasAhnentafel(qint64 relativeId) {
  return GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and Seq = 1"), {relativeId}) !=
         nullptr;
}

bool isLocked(qint64 relativeId) {
  RowSetPtr rs = RelativeMethods::ToRelative(relativeId);
  // A relative that cannot be found counts as not locked.
  return rs && rs->Column(QStringLiteral("AhnentafelLocked")).BooleanValue();
}

// Returns text rather than a flag: rows with the groups "A" and "B" give "A or B", and an empty
// result means no association was read.
QString isAssociatedGroup(const QString& groupName) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from AssociatedGroups where AssociatedGroup = ?"), {groupName});
  QString joined;
  if (!rs) return joined;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (!joined.isEmpty()) joined += QStringLiteral(" or ");
    joined += rs->Column(QStringLiteral("MRCAGroup")).StringValue();
  }
  return joined;
}

QStringList toProfileGroups(const std::shared_ptr<Profile>& profile) {
  qint64 relativeId = -1;
  if (!ProfileOwnRelative(profile, &relativeId)) return {};
  return DistinctSorted(GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ?"), {relativeId}),
                        QStringLiteral("GroupName"));
}

QStringList toSurnames(qint64 relativeId) {
  return DistinctSorted(
      GetData(QStringLiteral("Select StdSurname from Ahnentafels where RelativeId = ?"), {relativeId}),
      QStringLiteral("StdSurname"));
}

// A negative row id or a row that is not found gives the value back with nothing written, so a
// returned value alone does not prove a write. Writing an empty value returns an empty text even
// when it succeeds.
QString SetAhnentafelField(qint64 rowId, const QString& column, const QString& value) {
  if (rowId < 0) return value;
  const QString name = AhnentafelColumn(column);
  // An exact comparison is enough, because name already has the spelling of the column list. Id is
  // refused as it identifies the row.
  if (name.isEmpty() || name == QLatin1String("Id")) return QString();  // no column of the table to write
  RowSetPtr rs = GetData(QStringLiteral("Select * from Ahnentafels where Id = ?"), {rowId});
  if (!rs) return value;
  rs->EditRow();
  // Covers Seq and the birth, marriage and death years, which are stored as numbers; the remaining
  // columns receive the text as given.
  if (name.contains(QLatin1String("Seq"), Qt::CaseInsensitive) ||
      name.contains(QLatin1String("Year"), Qt::CaseInsensitive)) {
    rs->SetColumn(name, Utilities::toInt(value));
  } else {
    rs->SetColumn(name, value);
  }
  if (!rs->SaveRow()) {
    FileMethods::myDatabaseException(QStringLiteral("SetAhnentafelField"), Db()->LastError(), false);
    return QString();
  }
  return value;
}

// One row is held for each profile and group, the group being matched without regard to letter
// case. With keys 12 and -1, an existing row holding 5 and 40 becomes 12 and 40, while a new row
// is stored with 12 and -1. An empty group returns true although nothing is written.
bool UpdateDocumentPointers(const std::shared_ptr<Profile>& current, const QString& groupName, qint64 workingKey,
                            qint64 narrativeKey, bool showError) {
  // A pointer of no profile (just after a database switch) would never be read.
  if (!current || current->Id < 0 || !OpenDb()) return false;
  // Every ungrouped ancestor would share one pointer with an empty group;
  // their documents are found by (profile, Seq) instead.
  if (groupName.trimmed().isEmpty()) return true;
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from DocumentPointers where ProfileId = ? and lower(GroupName) = lower(?)"),
              {current->Id, groupName});
  // A failed read is not a missing row: adding one would duplicate the pointer.
  if (!rs && Db()->LastFailed()) return false;
  bool ok = false;
  if (rs) {
    rs->EditRow();
    if (workingKey >= 0) rs->SetColumn(QStringLiteral("WorkingKey"), workingKey);
    if (narrativeKey >= 0) rs->SetColumn(QStringLiteral("NarrativeKey"), narrativeKey);
    ok = rs->SaveRow();
  } else {
    DatabaseRow row;
    row.Set(QStringLiteral("ProfileId"), current->Id)
        .Set(QStringLiteral("GroupName"), groupName)
        .Set(QStringLiteral("WorkingKey"), workingKey >= 0 ? workingKey : qint64(-1))
        .Set(QStringLiteral("NarrativeKey"), narrativeKey >= 0 ? narrativeKey : qint64(-1));
    ok = Db()->AddRow(QStringLiteral("DocumentPointers"), row) >= 0;
  }
  if (!ok && showError && !FileMethods::SaidPlainly(Db()->LastError())) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("UpdateDocumentPointers ") + Db()->ErrorMessage());
  }
  return ok;
}

RowSetPtr ToAncestor(const std::shared_ptr<Profile>& profile, Database* gedcomDb, qint64 ancestorId, bool byRowId) {
  // The profile is only tested for presence and none of its values enter the query. The database
  // stays the caller's and must already be open.
  if (!profile || !gedcomDb || !gedcomDb->IsOpen()) return nullptr;
  // The working database holds one file's people, so the GEDCOM id alone
  // names the person.
  RowSetPtr rs = gedcomDb->Select(byRowId ? QStringLiteral("Select * from Ancestors where Id = ?")
                                          : QStringLiteral("Select * from Ancestors where GedcomId = ?"),
                                  {ancestorId});
  // An empty result is turned into null, so callers need a single test before reading the row.
  if (!rs || rs->IsEmpty()) return nullptr;
  return rs;
}

}  // namespace AhnentafelMethods
