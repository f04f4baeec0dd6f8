/*
 * Turns the text and HTML of a copied web page into rows to show, and later into database records.
 * Paste checks source, profile and size, then picks a page reader by the source's short name; the
 * reader fills the relative or match lists and their rows. UpdateRelatives, UpdateICWs and
 * UpdateSegments store those lists afterwards, and each refuses to run unless DataType, set by
 * Paste, is its own. ErrDisplayed is shared by the reporting methods so that one paste does not
 * repeat a message already shown. The text helpers at the top give the readers uniform blanks,
 * lines and numbers, following the user's locale.
 */
#include "import/webparsers/WebPaste.h"

#include <QDate>
#include <QLocale>
#include <QSettings>
#include <algorithm>
#include <map>

#include "common/FileMethods.h"
#include "common/TextUtilities.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Version.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace {
QObject* Owner() { return App().Main().Window(); }
}  // namespace

// ------------------------------------------------------------ text helpers

namespace WebPasteText {

// The header carries the version and, when known, the source address; no offsets are written, so a
// reader has to find the markup by itself.
QString ToHtmlFormat(const QString& html, const QString& sourceUrl) {
  QString out = QStringLiteral("Version:0.9\r\n");
  if (!sourceUrl.isEmpty()) out += QStringLiteral("SourceURL:") + sourceUrl + QStringLiteral("\r\n");
  return out + html;
}

// CR, LF and CR LF each count as one break, so mixed input comes out uniform: "a\r\n\nb" keeps its
// two breaks.
QString ToCrLf(const QString& text) {
  QString out;
  // Room for about one break in 32 characters; only a capacity guess, more breaks just make the
  // string grow.
  out.reserve(text.size() + text.size() / 32);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r')) {
      out += QStringLiteral("\r\n");
      // Steps over the LF of a pair, which would otherwise add a second break.
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else if (c == QLatin1Char('\n')) {
      out += QStringLiteral("\r\n");
    } else {
      out += c;
    }
  }
  return out;
}

// Only the plain blank is collapsed; tabs and line breaks stay and end a run. A run at either end
// shrinks to one blank and is not trimmed away.
QString CollapseBlanks(const QString& text) {
  if (!text.contains(QStringLiteral("  "))) return text;
  QString out;
  out.reserve(text.size());
  bool lastBlank = false;
  for (const QChar c : text) {
    const bool blank = c == QLatin1Char(' ');
    if (!(blank && lastBlank)) out += c;
    lastBlank = blank;
  }
  return out;
}

// No-break and narrow no-break spaces become plain blanks, so that a later split or search on ' '
// finds them. The exchange is one for one, so positions in the text stay valid.
QString ReadBlanks(const QString& text) {
  QString out = text;
  out.replace(QChar(0x00A0), QLatin1Char(' '));
  out.replace(QChar(0x202F), QLatin1Char(' '));
  return out;
}

// Lines of white space alone are dropped, so "a\r\n \r\nb" gives "a" and "b". Readers that look a
// fixed number of lines back, such as j - 2, depend on this. Kept lines are not trimmed.
QStringList PageLines(const QString& text) {
  const QString s = ReadBlanks(text);
  QStringList out;
  const qsizetype n = s.size();
  qsizetype from = 0;
  bool blank = true;  // the line so far is only white space
  // Runs one step past the end, where a made-up line feed flushes a last line that has no break of
  // its own.
  for (qsizetype i = 0; i <= n; ++i) {
    const QChar c = i < n ? s[i] : QLatin1Char('\n');
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
      if (blank && !c.isSpace()) blank = false;
      continue;
    }
    if (!blank) out << s.mid(from, i - from);
    if (c == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) ++i;
    from = i + 1;
    blank = true;
  }
  return out;
}

// Grouping is left out, so 1234.5 gets no thousands mark, while the decimal mark follows the
// locale. A lone zero before the mark goes: 0.04 reads ".0" and -0.5 reads "-.5" where the mark is
// a point.
QString FormatOneDecimal(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString s = locale.toString(value, 'f', 1);
  // "#.0": the integer part is optional, so 0.5 reads ".5".
  if (s.startsWith(QLatin1Char('0')) && s.size() > 1 && !s[1].isDigit()) s.remove(0, 1);
  else if (s.startsWith(QStringLiteral("-0")) && s.size() > 2 && !s[2].isDigit()) s.remove(1, 1);
  return s;
}

// Reads the number at the start of the text by the locale's marks and ignores what follows: with
// English marks "1,234.5 cM" gives 1234.5. No sign is accepted, and text without a leading number
// gives 0.
double LeadingNumber(const QString& text) {
  const QLocale locale;
  const QString point = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  const QString s = text.trimmed();
  qsizetype end = 0;
  bool seenPoint = false;
  while (end < s.size()) {
    const QChar c = s[end];
    // isDigit also accepts digits of other scripts, hence the ASCII limit.
    if (c.isDigit() && c.unicode() < 128) {
      ++end;
    } else if (!seenPoint && s.mid(end, point.size()) == point) {
      seenPoint = true;
      end += point.size();
    } else if (!seenPoint && !group.isEmpty() && end > 0 && s.mid(end, group.size()) == group) {
      // A group mark counts only after a first digit and before the decimal mark, so "1.5,3" ends
      // at 1.5.
      end += group.size();
    } else {
      break;
    }
  }
  // A mark at the very end is punctuation, not part of the number: "12, " is cut back to "12", and
  // a lone "." leaves nothing.
  QString number = s.left(end);
  while (!number.isEmpty() && !number.back().isDigit()) number.chop(1);
  if (number.isEmpty()) return 0.0;
  bool ok = false;
  const double v = locale.toDouble(number, &ok);
  if (ok) return v;
  // A grouping the locale itself does not accept ("1,2"): the digits alone.
  number.remove(group);
  // With the group marks gone, "1,2" is read as 12.
  const double w = locale.toDouble(number, &ok);
  return ok ? w : 0.0;
}

// Remembers whether Begin succeeded, so the destructor commits only a transaction this scope
// opened. Without a database the scope does nothing.
CommitScope::CommitScope() {
  if (Db()) active_ = Db()->Begin();
}
// Runs on every way out of the block, also when a PasteFailure passes through; what was written up
// to then is committed, not rolled back.
CommitScope::~CommitScope() {
  if (active_ && Db()) Db()->Commit();
}

// Ignores case and leaves the blanks around the part. The relatives page relies on that: "0.45%
// DNA Shared, 2 segments" loses both phrases and becomes "0.45 2 ", which splits into percent and
// segment count.
QString RemoveFirst(const QString& text, const QString& part) {
  const qsizetype pos = text.indexOf(part, 0, Qt::CaseInsensitive);
  if (pos < 0) return text;
  QString out = text;
  out.remove(pos, part.size());
  return out;
}

// Ignores case and keeps empty pieces, so n markers give n + 1 pieces: "1<TR>2<tr>" split at
// "<tr>" gives "1", "2" and an empty one.
QStringList SplitAt(const QString& text, const QString& marker) {
  // An empty marker would be found at the same place forever, and the loop would not end.
  if (marker.isEmpty()) return {text};
  QStringList out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype pos = text.indexOf(marker, from, Qt::CaseInsensitive);
    if (pos < 0) break;
    out << text.mid(from, pos - from);
    from = pos + marker.size();
  }
  out << text.mid(from);
  return out;
}

// A page with an unexpected layout ends here as a PasteFailure instead of a read outside the list;
// Paste23Data catches it and reports its message. The reference lives only as long as the list and
// its line do.
const QString& LineAt(const QStringList& lines, qsizetype i) {
  if (i < 0 || i >= lines.size()) throw PasteFailure{QStringLiteral("Invalid clipboard data")};
  return lines[i];
}

// Unlike FormatOneDecimal, this keeps the locale's group marks: 1234.5 with one decimal reads
// "1,234.5" in US English.
QString FormatGrouped(double value, int decimals) {
  const QLocale locale;
  QString s = locale.toString(value, 'f', decimals);
  if (decimals > 0) {
    if (s.startsWith(QLatin1Char('0')) && s.size() > 1 && !s[1].isDigit()) s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0")) && s.size() > 2 && !s[2].isDigit()) s.remove(1, 1);
  }
  return s;
}

namespace {
// Prepares a statement on first use; false when it cannot be prepared, so
// the caller takes the ordinary lookup.
bool Ready(Statement& statement, const char* sql) {
  // A failed preparation leaves the statement invalid, so the next call tries again.
  if (!statement.IsValid() && Db()) statement = Db()->Prepare(QString::fromLatin1(sql));
  if (!statement.IsValid()) return false;
  statement.Reset();
  return true;
}
}  // namespace

// When several rows share a key, the lowest MatchSource wins, then the lowest Id. An unknown key
// gives -1.
qint64 WalkLookups::RelativeId(const QString& key) {
  if (!Ready(byKey_, "Select RelativeId from MatchKeys where MatchKey = ? Order By MatchSource, Id"))
    return RelativeMethods::ToRelativeId(key, -1);
  byKey_.BindAll({key});
  // The empty value stands for both no row and a null column, which end alike as -1.
  const QVariant v = byKey_.Next() ? byKey_.ColumnValue(0) : QVariant();
  byKey_.Reset();  // no read left open across the walk's writes
  return v.isNull() ? -1 : v.toLongLong();
}

QString WalkLookups::RelativeName(qint64 relativeId) {
  if (!Ready(name_, "Select RelativeName from Relatives where Id = ?"))
    return RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"));
  name_.BindAll({relativeId});
  // The name is copied out before the reset ends the read; an unknown id gives an empty name.
  const QString name = name_.Next() ? name_.Text(0) : QString();
  name_.Reset();
  return name;
}

void WalkLookups::SetStatusDate(qint64 relativeId, const QString& date) {
  if (!Ready(statusDate_, "Update Relatives set StatusDate = ? where Id = ?")) {
    RelativeMethods::SetRelativeField(relativeId, QStringLiteral("StatusDate"), date, -1);
    return;
  }
  // Bound in the order of the question marks: date first, then id.
  statusDate_.BindAll({date, relativeId});
  if (!statusDate_.Execute())
    FileMethods::myDatabaseException(QStringLiteral("SetRelativeField"), Db()->LastError(), false);
}

}  // namespace WebPasteText

namespace WebPasteHosts {
// A stored setting goes before the built-in host. End slashes are cut so that a path can be added
// with its own.
QString MyHeritageSite() {
  QSettings settings;
  QString site = settings.value(QStringLiteral("Web/MyHeritageSite"), RelativeMethods::Hosts().SiteMH).toString();
  while (site.endsWith(QLatin1Char('/'))) site.chop(1);
  return site;
}

// LinkPieces cuts the page source at this text and takes the 16 characters after it as the profile
// id, so it must match the links up to and including the last slash. A host set with an end slash
// would otherwise give "//profile/" and match no link.
QString Profile23Prefix() {
  QSettings settings;
  QString host = settings.value(QStringLiteral("Web/Profile23Host"), RelativeMethods::Hosts().Site23).toString();
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host + QStringLiteral("/profile/");
}
}  // namespace WebPasteHosts

// ------------------------------------------------------------ page frame

QString WebPaste::ShortName() const {
  // Without a source the name is empty, which matches no reader in Paste.
  return SourceId < 0 ? QString() : SourceMethods::ToSourceShortName(static_cast<int>(SourceId));
}

// The empty entries become blank lines when joined; a hint, if given, leads the list of questions.
QString WebPaste::ErrMsgText(const QString& message, const QString& hint) {
  QStringList parts;
  parts << QStringLiteral("Copy/Paste Error:  ") + message << QString() << QStringLiteral("Did you:") << QString();
  if (!hint.isEmpty()) parts << hint;
  parts << QStringLiteral(".   Select the correct source?") << QStringLiteral(".   Use Chrome browser?")
        << QStringLiteral(".   Copy the entire page (Ctrl-A, Ctrl-C)?");
  return parts.join(QStringLiteral("\r\n"));
}

// The flag is raised after the call because ErrMsg lowers it on its way out. Raised, it keeps the
// closing "No valid data found" of Paste from following this message.
void WebPaste::Refuse(const QString& message, const QString& hint) {
  ErrMsg(message, hint);
  ErrDisplayed = true;
}

// A raised ErrDisplayed silences one message and is used up by it. Rows are cleared and the
// buttons disabled whether or not anything is shown.
void WebPaste::ErrMsg(const QString& message, const QString& hint) {
  if (!ErrDisplayed) Utilities::ShowMsg(Owner(), ErrMsgText(message, hint), QString());
  DataRows.clear();
  ErrDisplayed = false;
  UpdateButtonsDisabled = true;
}

// False means only that no source was chosen; true also comes back after a reported error, so a
// caller must not take it as success.
bool WebPaste::Paste(int dataType, const ClipboardData& clip) {
  if (SourceId == -1) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Select Source First"), QString());
    return false;
  }
  // Set before the reader runs, since readers such as Paste23Data branch on it and the Update
  // methods check it later.
  DataType = dataType;
  // A flag left by an earlier paste would swallow this paste's report.
  ErrDisplayed = false;
  const auto& current = PasteProfile;
  if (!current || current->Id < 0) {
    // Nothing pasted could be stored without a profile to link it to.
    Utilities::ShowMsg(Owner(), QStringLiteral("Select Profile 1st"), QString());
    // With the rows emptied, the last check below still calls ErrMsg; the flag keeps it quiet
    // while it disables the buttons.
    ErrDisplayed = true;
    ShownRows().clear();
  } else if (clip.Html.size() + clip.Text.size() > WebPasteText::kMaxClipboardChars) {
    WebData.clear();
    ShownRows().clear();
    ErrMsg(QStringLiteral("Copied data is larger than 64 MiB"), QString());
    // Raised again after ErrMsg has lowered it, so the size message is the only one shown.
    ErrDisplayed = true;
  } else {
    // Without HTML nothing is read: the rows of an earlier paste go, so the
    // empty list is reported instead of saving those rows again.
    if (!clip.HasHtml) ShownRows().clear();
    const QString name = ShortName();
    if (name.compare(QLatin1String("An"), Qt::CaseInsensitive) == 0) PasteAnData(clip);
    else if (name.compare(QLatin1String("23"), Qt::CaseInsensitive) == 0) Paste23Data(clip);
    else if (name.compare(QLatin1String("FT"), Qt::CaseInsensitive) == 0) PasteFTData(clip);
    else if (name.compare(QLatin1String("MH"), Qt::CaseInsensitive) == 0) PasteMHData(clip);
    else if (name.compare(QLatin1String("GM"), Qt::CaseInsensitive) == 0) PasteGMData(clip);
  }
  if (ShownRows().empty()) ErrMsg(QStringLiteral("No valid data found"), QString());
  return true;
}

// Rebuilds the rows from Relatives. The later status tests win: Merged over New over Hint, so a
// hinted relative not yet stored shows as New.
void WebPaste::DisplayRelativeList() {
  DataRows.clear();
  DataRows.reserve(Relatives.size());
  for (const auto& r : Relatives) {
    const qint64 id = RelativeMethods::ToRelativeId(r->PrimaryKey, -1);
    QString status;
    if (r->Hint) status = QStringLiteral("Hint");
    if (id == -1) status = QStringLiteral("New");
    if (!RelativeMethods::isPrimaryKey(r->PrimaryKey, SourceId)) status = QStringLiteral("Merged");
    PasteRow row;
    row.Cells = {Utilities::ToPrivatizedRelativeName(id, r->RelativeName),
                 r->PrimaryKey,
                 r->Side,
                 WebPasteText::FormatOneDecimal(r->TotalCMS),
                 QString::number(r->TotalSegments),
                 WebPasteText::FormatOneDecimal(r->LargestSegment),
                 status};
    row.Tip0 = r->MRCANote;
    // Keeps the database id with the row; -1 marks a relative without one.
    row.Tag = id;
    DataRows.push_back(std::move(row));
  }
}

// With the source back at -1, Paste refuses until one is selected again.
void WebPaste::Clear() {
  SourceId = -1;
  html.clear();
  ICWs.clear();
  Relatives.clear();
  WebData.clear();
  DataRows.clear();
}

// ------------------------------------------------------------ savings

namespace {
void Status(const QString& text) { App().Main().SetStatus(text); }

}  // namespace

// Guard means the last paste was of another kind, Empty that there was nothing to store, Done that
// the list was written. Relatives for which the database call gives -1 are counted as skipped and
// do not stop the rest.
WebPaste::Saved WebPaste::UpdateRelatives() {
  if (DataType != 1) {
    Status(QStringLiteral("Data not from Relative button"));
    return Saved::Guard;
  }
  if (Relatives.empty()) return Saved::Empty;
  qint64 added = 0;
  qint64 skipped = 0;
  {
    WebPasteText::CommitScope transaction;
    // Declared after the transaction, so it ends first, before the commit.
    RelativeImportScope scope;
    for (const auto& r : Relatives) {
      // The source is filled in here because TwentyThreeRelatives does not set it.
      r->DataSource = SourceId;
      if (r->AddRelativeToDatabase(PasteProfile, false) == -1) ++skipped;
      else ++added;
    }
  }
  Status(QStringLiteral("%1 added/updated and %2 skipped").arg(added).arg(skipped));
  DataRows.clear();
  WebData.clear();
  return Saved::Done;
}

// Stores the segments in one transaction, then refreshes the totals of the relatives concerned in
// a second one. Rows marked Duplicate or Merged are passed over.
WebPaste::Saved WebPaste::UpdateSegments() {
  if (DataType != 3) {
    Status(QStringLiteral("Data not from Segments button"));
    return Saved::Guard;
  }
  if (ICWs.empty()) return Saved::Empty;
  qint64 count = 0;
  std::vector<qint64> summary;
  const double minimum = App().Options ? static_cast<double>(App().Options->ImportCMS) : 0.0;
  std::map<QString, qint64> stored;     // relative data already stored, by key, source and name
  std::map<QString, qint64> firstEnds;  // first ends looked up, by key
  {
    WebPasteText::CommitScope transaction;
    for (const auto& m : ICWs) {
      if (m->ImportNote.compare(QLatin1String("Duplicate"), Qt::CaseInsensitive) == 0 ||
          m->ImportNote.compare(QLatin1String("Merged"), Qt::CaseInsensitive) == 0)
        continue;
      // The limit itself is accepted: with a minimum of 7, a segment of 6.9 is marked and left
      // out, one of 7 is stored.
      if (m->cMS < minimum) {
        m->ImportNote = QStringLiteral("cMs < Minimum");
        continue;
      }
      if (m->RelativeData) {
        // A table repeats one person's data on each of his segments: stored
        // once, the later calls would change nothing.
        const Relative& r = *m->RelativeData;
        // The zero characters keep the parts apart; without them key "A1" with source 2 and key
        // "A" with source 12 would both begin "A12".
        const QString person = r.PrimaryKey + QChar(0) + QString::number(r.DataSource) + QChar(0) + r.RelativeName;
        auto known = stored.find(person);
        if (known == stored.end())
          known = stored.emplace(person, m->RelativeData->AddRelativeToDatabase(PasteProfile, false)).first;
        m->RelativeId2 = known->second;
      }
      auto first = firstEnds.find(m->MatchId1);
      // Unknown keys are remembered too, as -1, so each first end is looked up once per save.
      if (first == firstEnds.end())
        first = firstEnds.emplace(m->MatchId1, RelativeMethods::ToRelativeId(m->MatchId1, -1)).first;
      m->RelativeId1 = first->second;
      // Needs both ids, so it comes after the two lookups; the summary list below takes
      // RelativeId2 as it stands after this call.
      m->Swap();
      m->SideProfileId = Profile::IdOf(PasteProfile);
      if (m->AddMatchToDatabase()) ++count;
      // Each relative is listed once, however many segments he has, so his total is worked out
      // once.
      if (std::find(summary.begin(), summary.end(), m->RelativeId2) == summary.end()) summary.push_back(m->RelativeId2);
    }
  }
  Status(QStringLiteral("%1 added/updated").arg(count));
  SegmentRows.clear();
  WebData.clear();
  {
    WebPasteText::CommitScope transaction;
    // Runs after the segments are committed, so each total is taken over the complete set.
    for (const qint64 id : summary) ICWMethods::SummarizeSharedCMS(id, true);
  }
  return Saved::Done;
}

// Stores the profile's own pairs from myICWs first, then the pairs between relatives from ICWs.
// Only the latter are counted in the status text.
WebPaste::Saved WebPaste::UpdateICWs() {
  if (DataType != 2) {
    Status(QStringLiteral("Data not from ICW button"));
    return Saved::Guard;
  }
  qint64 count = 0;
  auto skip = [](const Match& m) {
    return m.ImportNote.compare(QLatin1String("Merged"), Qt::CaseInsensitive) == 0 ||
           m.ImportNote.compare(QLatin1String("Skipped"), Qt::CaseInsensitive) == 0;
  };
  {
    WebPasteText::CommitScope transaction;
    RelativeImportScope scope;
    auto store = [&](Match& m) {
      // A relative is created only when the pair has no id yet and carries data for one; an id
      // already found is kept.
      if (m.RelativeId2 == -1 && m.RelativeData)
        m.RelativeId2 = m.RelativeData->AddRelativeToDatabase(PasteProfile, false);
      return m.UpdateICWData(PasteProfile, false);
    };
    for (const auto& m : myICWs)
      if (!skip(*m)) store(*m);
    for (const auto& m : ICWs) {
      if (skip(*m)) continue;
      // The profile pairs just stored may have created this relative.
      if (m->RelativeId2 == -1 && !m->MatchId2.isEmpty())
        m->RelativeId2 = RelativeMethods::ToRelativeId(m->MatchId2, -1);
      if (store(*m)) ++count;
    }
  }
  // Checked after the storing, so profile pairs are saved even when the page gave no pairs between
  // relatives.
  if (ICWs.empty()) return Saved::Empty;
  Status(QStringLiteral("%1 added/updated").arg(count));
  DataRows.clear();
  WebData.clear();
  return Saved::Done;
}

// Makes sure the profile and the relative are linked. An existing link counts as success and is
// left untouched, so the relationship, side and notes on it survive a repeated paste.
bool WebPaste::SaveP2R(qint64 profileId, qint64 relativeId) {
  RowSetPtr rs = ProfileMethods::ToProfileToRelative(relativeId, profileId);
  if (rs && !rs->IsEmpty()) return true;
  const qint64 id = Db()->AddRow(QStringLiteral("ProfileToRelative"), DatabaseRow()
                                                                          .Set("ProfileId", profileId)
                                                                          .Set("RelativeId", relativeId)
                                                                          .Set("Relationship", QString(""))
                                                                          .Set("Side", QString(""))
                                                                          .Set("FamilyGroup", QString(""))
                                                                          .Set("MRCANote", QString(""))
                                                                          .Set("Hint", false));
  // A negative id means the row was not added; the database error is reported and the caller gets
  // false.
  if (id < 0) {
    FileMethods::myDatabaseException(QStringLiteral("SaveP2R"), Db()->LastError(), false);
    return false;
  }
  return true;
}
