/*
 * Joins the rows of a fixed preference table to live settings through a numeric key. Three lookup
 * functions turn a key into a pointer to a number, a text or a flag, and a null pointer means the
 * key is not of that type; showing a value and storing an edit both go through them, so they agree
 * on where a value lives. Edits change the settings in memory, and nothing here writes them to
 * disk. ClassifyPrimaryKeys stands apart: it updates the project database in a transaction of its
 * own.
 */
#include "model/PreferenceList.h"

#include <QRegularExpression>
#include <limits>
#include <memory>
#include <optional>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "core/CommitBeside.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"

namespace PreferenceList {

namespace {

using K = Kind;

// The key is what links a row to its setting, while the position in this list gives the display
// order. A new row also needs a case in NumberOf, TextOf or FlagOf, or its value shows as empty
// text, and a whole-number row needs a limit in WholeNumberLimit, or every edit of it is refused.
const std::vector<Row> kRows = {
    {-1, "Display", K::Heading},
    {3, "Minimum cMs to display in Relative's List", K::WholeNumber},
    {4, "Minimum cMs to display in DNA comparison", K::WholeNumber},
    {24, "Minimum segment overlap to be considered ICW", K::WholeNumber},
    {5, "Days to Highlight New Matches", K::WholeNumber},
    {-1, "Import Criteria", K::Heading},
    {6, "Skip cMs under", K::WholeNumber},
    {7, "Skip SNPs under", K::WholeNumber},
    {2, "Skip Base Pair Length below", K::WholeNumber},
    {8, "Skip X chromosome cMs under", K::WholeNumber},
    {12, "Show Import Instructions", K::Toggle},
    {31, "Reformat Location Names", K::Toggle},
    {1, "Allowed Characters in Relative Name", K::Text},
    {9, "Minutes between Import Pauses (0 for No Pause)", K::WholeNumber},
    {40, "Load Relatives for Current Profile Only", K::Toggle},
    {-1, "Data Load", K::Heading},
    {10, "Add new relatives?", K::Toggle},
    {28, "Load data for Primary keys only", K::Toggle},
    {11, "Add possible false positives?", K::Toggle},
    {13, "Replace existing values with import values?", K::Toggle},
    {29, "Assume single Ahnentafel name is Surname?", K::Toggle},
    {-1, "Miscellaneous", K::Heading},
    {35, "Domain", K::Text},
    {36, "MH Member Id Part 1", K::Text},
    {37, "MH Member Id Part 2", K::Text},
    {34, "Use Keyboard Arrow Keys for Navigation", K::Toggle},
    {32, "Copy MRCA Note to All Profiles", K::Toggle},
    {14, "Add Last Status to Relative Note?", K::Toggle},
    {25, "Form Letter Signature?", K::Text},
    {26, "Form Letter Email?", K::Text},
    {27, "Form Letter Text?", K::Text},
    {30, "Hide Main Window when showing messages?", K::Toggle},
    {18, "Use in-memory journaling to improve performance?", K::Toggle},
    {19, "Privatize name for sharing examples?", K::Toggle},
    {20, "Enable window resizing?", K::Switch},
};

// The pointer leads into the options object passed in, so it must not be kept past a call of
// ResetDefaults, which replaces that object.
qint64* NumberOf(UserOptions& o, qint64 key) {
  switch (key) {
    case 2: return &o.ImportLength;
    case 3: return &o.MinimumTotalCMS;
    case 4: return &o.MinimumComparisonCms;
    case 5: return &o.ShowNewDays;
    case 6: return &o.ImportCMS;
    case 7: return &o.ImportSNPs;
    case 8: return &o.ImportXCMS;
    case 9: return &o.PauseImport;
    case 24: return &o.OverlappingLength;
    default: return nullptr;
  }
}

QString* TextOf(UserOptions& o, qint64 key) {
  switch (key) {
    case 1: return &o.AllowedChars;
    case 25: return &o.myName;
    case 26: return &o.myEmail;
    case 27: return &o.myFormLetter;
    case 35: return &o.myDomain;
    case 36: return &o.MHMemberId;
    case 37: return &o.MHMemberId2;
    default: return nullptr;
  }
}

bool* FlagOf(UserOptions& o, qint64 key) {
  switch (key) {
    case 10: return &o.ImportAddRelatives;
    case 11: return &o.ImportFalsePositives;
    case 12: return &o.ShowImportMsg;
    case 13: return &o.ReplaceData;
    case 14: return &o.AddStatusToNote;
    case 18: return &o.UseMemoryJournal;
    // Keys 19 and 20 belong to the application object, so the pointer does not lead into o.
    case 19: return &App().Privatize;
    case 20: return &App().UseResizeMyControls;
    case 28: return &o.UsePrimaryKey;
    case 29: return &o.AssumeSingleNameIsSurname;
    case 30: return &o.HideWindow;
    case 31: return &o.FormatStdLocation;
    case 32: return &o.CopyMRCANote;
    case 34: return &o.UseArrowKeys;
    case 40: return &o.Relatives4ProfileOnly;
    default: return nullptr;
  }
}

}  // namespace

const std::vector<Row>& Rows() { return kRows; }

Kind KindOf(qint64 key) {
  // Headings share the key -1, so that key finds the first heading and gives the same answer as an
  // unknown key.
  for (const Row& r : kRows)
    if (r.key == key) return r.kind;
  return Kind::Heading;
}

QString ValueText(qint64 key) {
  UserOptions* o = App().Options.get();
  if (!o || key < 0) return QString();
  // The three lookups cover separate keys, so at most one of them answers and their order does not
  // matter.
  if (const qint64* n = NumberOf(*o, key)) return QString::number(*n);
  if (const QString* t = TextOf(*o, key)) return *t;
  if (const bool* b = FlagOf(*o, key)) return *b ? QStringLiteral("True") : QStringLiteral("False");
  return QString();
}

// Limits are inclusive. Every key that NumberOf knows needs a case here, because ToWholeNumber
// takes -1 as the sign that the row holds no number.
qint64 WholeNumberLimit(qint64 key) {
  switch (key) {
    // Megabases: the longest chromosome is about 249 Mb.
    case 2:
    case 24: return 250;
    // Centimorgans shared: no two people share more than the whole genome,
    // about 7,400 cM; the X chromosome alone is about 196 cM.
    case 3:
    case 4:
    case 6: return 7500;
    case 8: return 200;
    // SNPs in one segment: a whole test chip holds under a million.
    case 7: return 1000000;
    // Days back: a century.
    case 5: return 36500;
    // Minutes between pauses: a day.
    case 9: return 1440;
    default: return -1;
  }
}

std::optional<qint64> ToWholeNumber(qint64 key, const QString& text) {
  const qint64 limit = WholeNumberLimit(key);
  const QString digits = text.trimmed();
  if (limit < 0 || digits.isEmpty()) return std::nullopt;
  // Checking each character first keeps out signs, which toLongLong would accept, and digits of
  // other scripts.
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok);
  // A digit string too long for 64 bits clears ok. For key 8, " 200 " gives 200, while "201" is
  // over the limit and gives nothing.
  if (!ok || value > limit) return std::nullopt;
  return value;
}

bool IsDomain(const QString& text) {
  // The anchored pattern has to cover the whole text: ".co.uk" matches as two groups, while "com",
  // ".c0m" and ".com" with a trailing blank fail. Being static, the expression is built once.
  static const QRegularExpression domain(QRegularExpression::anchoredPattern(QStringLiteral("(\\.[A-Za-z]+)+")));
  return domain.match(text).hasMatch();
}

QString RefusalText(qint64 key) {
  QString label;
  for (const Row& r : kRows)
    if (r.key == key) label = QString::fromUtf8(r.label);
  if (key == 35)
    return QStringLiteral("\"%1\" takes a \".\" followed by letters, such as \".com\", \".co.uk\" or \".de\"")
        .arg(label);
  // StoreText refuses just whole-number rows and key 35, so every other refused key has a real
  // limit to show, such as 200 for key 8.
  return QStringLiteral("\"%1\" takes a whole number from 0 to %2").arg(label).arg(WholeNumberLimit(key));
}

StoreResult StoreText(qint64 key, const QString& text) {
  UserOptions* o = App().Options.get();
  if (!o) return StoreResult::NotEditable;
  if (qint64* n = NumberOf(*o, key)) {
    // The text is parsed before anything is assigned, which leaves the old number in place on a
    // refusal.
    const std::optional<qint64> value = ToWholeNumber(key, text);
    if (!value) return StoreResult::Refused;
    *n = *value;
    return StoreResult::Stored;
  }
  if (QString* t = TextOf(*o, key)) {
    if (key == 35 && !IsDomain(text)) return StoreResult::Refused;
    *t = key == 1 ? StringFunctions::NoDoubleQuote(text) : text;
    return StoreResult::Stored;
  }
  return StoreResult::NotEditable;
}

bool StoreToggle(qint64 key, bool value) {
  UserOptions* o = App().Options.get();
  // The test of the kind keeps out key 20: FlagOf knows it, but its row is a Switch and not a
  // Toggle.
  if (!o || KindOf(key) != Kind::Toggle) return false;
  bool* b = FlagOf(*o, key);
  if (!b) return false;
  *b = value;
  return true;
}

void ResetDefaults() {
  Application& app = App();
  // The new object is filled completely before it takes the place of the old one, since the
  // locations must be read while the old one still exists.
  auto fresh = std::make_unique<UserOptions>();
  if (app.Options) {
    fresh->BackupLocation = app.Options->BackupLocation;
    fresh->BackupDirectory = app.Options->BackupDirectory;
    fresh->CurrentDatabase = app.Options->CurrentDatabase;
    fresh->dbFolder = app.Options->dbFolder;
  }
  fresh->VersionNotes = 2;
  app.Options = std::move(fresh);
}

void ClassifyPrimaryKeys(std::function<void(bool)> then) {
  // On this path and when the transaction cannot start, the callback runs before this function
  // returns.
  if (!OpenDb()) return then(false);
  auto fail = [](const DatabaseError& error) {
    FileMethods::myDatabaseException(QStringLiteral("SetupPrimaryKeys"), error, false);
  };
  auto tx = std::make_unique<Transaction>(*Db());
  if (!tx->IsActive()) {
    // Copied before the transaction is ended, so that ending it cannot change the error that gets
    // reported.
    const DatabaseError error = Db()->LastError();
    tx.reset();
    fail(error);
    return then(false);
  }
  // Both statements read every key: on a large project they held the window
  // for a fifth of a second, so they run beside it with the commit. Only the
  // keys whose mark changes are written.
  auto marks = [](Database& db) {
    // The two statements split the keys between them: "Ann Lee" is set to 0 and "A123" to 1. A
    // null key needs its own test because instr of null is null. "is not" also matches a mark that
    // is still null, which "<>" would pass over.
    return db.Execute(QStringLiteral("Update MatchKeys set isPrimaryKey = 0 where instr(MatchKey, ' ') > 0 "
                                     "and isPrimaryKey is not 0")) &&
           db.Execute(QStringLiteral("Update MatchKeys set isPrimaryKey = 1 where (MatchKey is null or "
                                     "instr(MatchKey, ' ') = 0) and isPrimaryKey is not 1"));
  };
  CommitBeside(
      std::move(tx), QStringLiteral("Setup Primary Keys"),
      [fail, then = std::move(then)](bool committed) {
        // The callback runs later, when the database may no longer be open, so an empty error
        // stands in for the last one.
        if (!committed) fail(Db() ? Db()->LastError() : DatabaseError{});
        then(committed);
      },
      marks);
}

}  // namespace PreferenceList
