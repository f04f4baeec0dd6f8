/*
 * Builds the letter and mail link for a relative and keeps the links stored in RelativeLinks. The
 * mail half is pure text work: MailToAddress gets its addresses from MailAddresses, which tests
 * each one with IsMailAddress. The stored half shares one lookup, FirstLinkId, so saving and
 * deleting act on the row with the lowest Id, the same one StoredLink reads. Tree links are
 * matched without a profile, profile links with one.
 */
#include "model/LinkMethods.h"

#include <QUrl>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "model/SourceMethods.h"

namespace LinkMethods {

QString CreateFormLetter(const QString& contactName, const QString& relativeName, const QString& letter,
                         const QString& myName, const QString& myEmail) {
  const QString name = contactName.isEmpty() ? relativeName : contactName;
  QString text = QStringLiteral("Hi ") + Utilities::ToFirstName(name) + QStringLiteral(",~~") + letter;
  if (!myName.isEmpty()) text += QStringLiteral("~~Sincerely~") + myName + QLatin1Char('~') + myEmail;
  return text;
}

QString LetterLines(const QString& letter) {
  QString lines = letter;
  // Each "~" counts as a line mark, including one typed inside the letter itself.
  return lines.replace(QLatin1Char('~'), QStringLiteral("\r\n"));
}

bool IsMailAddress(const QString& address) {
  // Exactly one "@" also rules out the empty text, so the index below is valid.
  if (address.count(QLatin1Char('@')) != 1) return false;
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  if (at == 0 || at == address.size() - 1) return false;
  for (const QChar c : address) {
    // Format characters are invisible ones such as a zero-width space, which a reader of the
    // address would not notice.
    if (c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
    switch (c.unicode()) {
      case '?':
      case '&':
      case '#':
      case '%':
      case '<':
      case '>':
      case '"':
      case '\'':
      case '`': return false;
      default: break;
    }
  }
  return true;
}

std::optional<QStringList> MailAddresses(const QString& field) {
  QString text = field;
  text.replace(QLatin1Char(','), QLatin1Char(';'));
  QStringList out;
  for (const QString& piece : text.split(QLatin1Char(';'))) {
    const QString address = piece.trimmed();
    if (address.isEmpty()) continue;
    // One refused address drops the whole list, so no mail goes to only some of the people. A
    // field without any address gives an empty list instead, and callers must test for both.
    if (!IsMailAddress(address)) return std::nullopt;
    out << address;
  }
  return out;
}

QString RefusedMailAddress(const QString& field) {
  // Splits and trims just as MailAddresses does; the two must stay in step, or the address named
  // here would not be the one that was refused.
  QString text = field;
  text.replace(QLatin1Char(','), QLatin1Char(';'));
  for (const QString& piece : text.split(QLatin1Char(';'))) {
    const QString address = piece.trimmed();
    if (!address.isEmpty() && !IsMailAddress(address)) return address;
  }
  return QString();
}

QString MailToAddress(const QString& field, const QString& subject, const QString& body) {
  const std::optional<QStringList> addresses = MailAddresses(field);
  if (!addresses || addresses->isEmpty()) return QString();
  QStringList encoded;
  // "@" stays readable; everything else outside the unreserved set is encoded.
  for (const QString& a : *addresses) encoded << QString::fromLatin1(QUrl::toPercentEncoding(a, "@"));
  // A lone LF or CR is made a CR LF first: mail headers and bodies use CR LF.
  QString lines = body;
  // CR LF must shrink to LF before lone CRs are changed, or each pair would count as two breaks.
  // "a", CR LF, "b", CR, "c" becomes three lines joined by LF, and the next step makes both breaks
  // CR LF.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // A subject is one header line: a line break from a name becomes a blank.
  QString oneLine = subject;
  oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The joining commas stay unencoded and cannot be mistaken for part of an address, because the
  // field was already split at commas.
  return QStringLiteral("mailto:") + encoded.join(QLatin1Char(',')) + QStringLiteral("?subject=") +
         QString::fromLatin1(QUrl::toPercentEncoding(oneLine)) + QStringLiteral("&body=") +
         QString::fromLatin1(QUrl::toPercentEncoding(lines));
}

namespace {

void Report(const QString& context) {
  if (Database* db = Db().get()) FileMethods::myDatabaseException(context, db->LastError(), false);
}

// The id of the first stored row, -1 when none, nothing after an error.
std::optional<qint64> FirstLinkId(Database& db, qint64 relativeId, qint64 profileId, qint64 source, bool tree) {
  const QString sql =
      tree ? QStringLiteral(
                 "SELECT Id FROM RelativeLinks WHERE RelativeId = ? AND DataSource = ? AND TypeURL = "
                 "'Tree' ORDER BY Id LIMIT 1")
           : QStringLiteral(
                 "SELECT Id FROM RelativeLinks WHERE RelativeId = ? AND ProfileId = ? AND DataSource = ? "
                 "AND TypeURL = 'Profile' ORDER BY Id LIMIT 1");
  // The values must follow the order of the question marks: relative, then the profile for a
  // profile link only, then source.
  Params params{relativeId};
  if (!tree) params << profileId;
  params << source;
  Statement st = db.Prepare(sql);
  if (!st.IsValid() || !st.BindAll(params)) return std::nullopt;
  if (st.Next()) return st.Int(0);
  // Next gives false both at the end of the rows and on an error; only this test keeps a failed
  // read from passing as "no link", which would make StoreTreeLink add a second row.
  if (st.Failed()) return std::nullopt;
  return qint64(-1);
}

DeleteResult DeleteFirst(qint64 relativeId, qint64 profileId, qint64 source, bool tree, const QString& context) {
  Database* db = OpenDb();
  // Without a database the result is NotFound and nothing is reported.
  if (!db) return DeleteResult::NotFound;
  const std::optional<qint64> id = FirstLinkId(*db, relativeId, profileId, source, tree);
  if (!id) {
    Report(context);
    return DeleteResult::Failed;
  }
  if (*id < 0) return DeleteResult::NotFound;
  // Deleting by Id removes a single row. If the relative has two matching links, the second
  // remains and becomes the first for the next call.
  if (!db->Execute(QStringLiteral("DELETE FROM RelativeLinks WHERE Id = ?"), {*id})) {
    Report(context);
    return DeleteResult::Failed;
  }
  return DeleteResult::Deleted;
}

}  // namespace

qint64 TreeLinkSource(qint64 source, const QString& text) {
  if (SourceMethods::ToSourceName(static_cast<int>(source)).compare(QLatin1String("23andMe"), Qt::CaseInsensitive) != 0)
    return source;
  const QString lower = text.toLower();
  // The site names are tested before "http", since a full web address to either site contains
  // "http" too and would otherwise be filed under 0.
  if (lower.contains(QLatin1String("ancestry"))) return 5;
  if (lower.contains(QLatin1String("myheritage"))) return 6;
  if (lower.contains(QLatin1String("http"))) return 0;
  return source;
}

bool StoreTreeLink(qint64 relativeId, qint64 source, const QString& text) {
  if (text.trimmed().isEmpty() || source < 0) return false;
  Database* db = OpenDb();
  if (!db) return false;
  const qint64 filed = TreeLinkSource(source, text);
  const QString context = QStringLiteral("SaveTreeLink");
  // The lookup uses the filed source, not the one passed in, so a second save finds the row the
  // first one made. The profile argument is ignored for tree links.
  const std::optional<qint64> id = FirstLinkId(*db, relativeId, -1, filed, true);
  if (!id) {
    Report(context);
    return false;
  }
  // An existing row keeps its Id and so stays the first one, which StoredLink returns. A new row
  // gets ProfileId -1, as a tree link belongs to the relative and not to one profile.
  const bool ok = *id >= 0
                      ? db->Execute(QStringLiteral("UPDATE RelativeLinks SET TheURL = ? WHERE Id = ?"), {text, *id})
                      : db->AddRow(QStringLiteral("RelativeLinks"),
                                   DatabaseRow()
                                       .Set(QStringLiteral("ProfileId"), qint64(-1))
                                       .Set(QStringLiteral("RelativeId"), relativeId)
                                       .Set(QStringLiteral("DataSource"), filed)
                                       .Set(QStringLiteral("TheURL"), text)
                                       .Set(QStringLiteral("TypeURL"), QStringLiteral("Tree"))) >= 0;
  if (!ok) Report(context);
  return ok;
}

DeleteResult DeleteTreeLink(qint64 relativeId, qint64 source) {
  // The source is taken as given, without the filing of TreeLinkSource: a tree link saved from
  // 23andMe with an Ancestry address must be deleted under 5.
  return DeleteFirst(relativeId, -1, source, true, QStringLiteral("DeleteTreeLink"));
}

DeleteResult DeleteProfileLink(qint64 relativeId, qint64 profileId, qint64 source) {
  return DeleteFirst(relativeId, profileId, source, false, QStringLiteral("DeleteProfileLink"));
}

std::optional<QString> StoredLink(qint64 relativeId, qint64 profileId, qint64 source) {
  // Here -1 selects the kind of link and is not matched against the ProfileId column.
  const bool tree = profileId == -1;
  RowSetPtr rs =
      tree ? GetData(QStringLiteral("Select TheURL from RelativeLinks where RelativeId = ? and DataSource = ? "
                                    "and TypeURL = 'Tree' Order By Id"),
                     {relativeId, source})
           : GetData(QStringLiteral("Select TheURL from RelativeLinks where RelativeId = ? and ProfileId = ? and "
                                    "DataSource = ? and TypeURL = 'Profile' Order By Id"),
                     {relativeId, profileId, source});
  // No row gives nothing, while a row whose text is empty gives an empty string, so callers can
  // tell the two apart. A failed read also ends here as nothing.
  if (!rs || rs->AfterLastRow()) return std::nullopt;
  return rs->ColumnAt(0).StringValue();
}

}  // namespace LinkMethods
