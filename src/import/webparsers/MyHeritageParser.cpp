// Copied MyHeritage pages: the DNA match list, the segment table of one
// match and its shared-match list. Every page carries the tested person's
// key and the match's key as one pair; the pair is checked before reading.

#include <QDate>
#include <QSet>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Version.h"
#include "import/webparsers/WebPaste.h"
#include "model/RelativeMethods.h"

using WebPasteText::LineAt;

namespace {
// Checks that a copied page belongs to the chosen profile and turns it into relatives or matches.
// PasteMHData first calls GetMHProfileKey, which cuts the key pair from the page source and leaves
// that source in html for the parsers, so it has to run before them. DataType then selects the
// match list, the segment table or the shared matches. The match list joins names to keys by
// searching, the shared matches by order alone. Shared matches store relatives while parsing; the
// other two just fill lists for display.
QObject* Owner() { return App().Main().Window(); }

// Keys are cut by this length and not by looking for the "-" between the two.
constexpr qsizetype kKeyLength = 38;

bool Eq(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Has(const QString& a, const QString& b) { return a.contains(b, Qt::CaseInsensitive); }

// The relative owning a key at any source; an empty key is nobody's.
qint64 KeyOwner(const QString& key) { return key.isEmpty() ? -1 : RelativeMethods::ToRelativeId(key, -1); }

// The lines after the last line equal to the marker; all when none is.
QStringList AfterLast(const QStringList& lines, const QString& marker) {
  // Searched from the end, so that earlier copies of the marker are skipped with everything before
  // them. A marker on the last line gives an empty list.
  for (qsizetype i = lines.size() - 1; i >= 0; --i)
    if (Eq(lines[i], marker)) return lines.mid(i + 1);
  return lines;
}

// The key pair cut from a text beginning with the profile key and "-".
void CutPair(const QString& text, QString& profileKey, QString& matchKey) {
  profileKey = text.left(kKeyLength);
  matchKey = WebPasteText::RemoveFirst(text, profileKey + QLatin1Char('-')).left(kKeyLength);
}

// A segment-table row starts with a chromosome: 1 to 22, or X.
bool IsTableRow(const QString& line) {
  // The first character is read next, which an empty line does not have.
  if (line.isEmpty()) return false;
  const QChar c = line[0];
  // One digit is enough to admit 10 to 22, but it also admits other lines that begin with a
  // number, so MhSegments checks the field count as well.
  if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) return true;
  return line.startsWith(QStringLiteral("X\t"), Qt::CaseInsensitive);
}

// The cM of a percentage line "2.1% (150.3 cM)": the second word after the
// first "(" is removed; 0 when there is none.
double PercentLineCms(const QString& line) {
  // "2.1% (150.3 cM)" becomes "2.1% 150.3 cM", whose second word is 150.3.
  const QStringList parts = WebPasteText::RemoveFirst(line, QStringLiteral("(")).split(QLatin1Char(' '));
  return parts.size() >= 2 ? WebPasteText::LeadingNumber(parts[1]) : 0.0;
}

QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

// Returns the two keys joined by "~", and a bare "~" when there is no page source. It also sets
// html, WebData and lines; for the segment and shared-match pages html is cut down to begin at the
// match key.
QString WebPaste::GetMHProfileKey(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return QStringLiteral("~");
  }
  html = clip.Html;
  WebData = html;
  lines = WebPasteText::PageLines(clip.Text);
  QString profileKey;
  QString matchKey;
  if (DataType == 1) {
    // html stays whole here, because MhMatchList splits it again at the same anchors.
    const QStringList pieces = WebPasteText::SplitAt(html, QStringLiteral("#dnamatch-"));
    if (pieces.size() < 2) throw PasteFailure{QStringLiteral("Invalid clipboard data")};
    CutPair(pieces[1], profileKey, matchKey);
  } else if (DataType == 2 || DataType == 3) {
    const QString marker =
        DataType == 2 ? QStringLiteral("SourceURL:") + WebPasteHosts::MyHeritageSite() + QStringLiteral("/dna/match/")
                      : QStringLiteral("&match_ids=");
    const qsizetype pos = html.indexOf(marker, 0, Qt::CaseInsensitive);
    // Without the marker the start of the page is taken for the key, and PasteMHData then holds it
    // against the chosen profile.
    if (pos >= 0) html = html.mid(pos + marker.size());
    profileKey = html.left(kKeyLength);
    html = WebPasteText::RemoveFirst(html, profileKey + QLatin1Char('-'));
    matchKey = html.left(kKeyLength);
  }
  return profileKey + QLatin1Char('~') + matchKey;
}

void WebPaste::PasteMHData(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return;
  }
  const QStringList work = WebPasteText::PageLines(clip.Text);
  try {
    // Stands inside the try block because a match list without anchors makes GetMHProfileKey
    // throw.
    const QStringList pair = GetMHProfileKey(clip).split(QLatin1Char('~'));
    const QString profileKey = pair.value(0);
    const QString matchKey = pair.value(1);
    // A key nobody owns gives -1 and is refused by itself, so it cannot pass by equalling a
    // profile id that is also -1.
    if (KeyOwner(profileKey) == -1 || KeyOwner(profileKey) != Profile::RelativeIdOf(PasteProfile)) {
      Refuse(QStringLiteral("Incorrect Profile"), QStringLiteral(".   Select correct profile on MH"));
      return;
    }
    if (matchKey.isEmpty()) {
      Refuse(QStringLiteral("Invalid clipboard data"), QString());
      return;
    }
    if (DataType == 1) MhMatchList(work);
    else if (DataType == 3) MhSegments(work, profileKey, matchKey);
    else if (DataType == 2) MhSharedMatches(work, profileKey, matchKey);
  } catch (const PasteFailure& failure) {
    ErrMsg(failure.Message, QString());
  } catch (const std::exception&) {
    ErrMsg(QStringLiteral("Invalid clipboard data"), QString());
  }
}

void WebPaste::MhMatchList(QStringList work) {
  work = AfterLast(work, QStringLiteral("Clear filters"));
  DataRows.clear();
  Relatives.clear();
  QStringList pieces = WebPasteText::SplitAt(html, QStringLiteral("#dnamatch-"));
  if (html.isEmpty()) return;
  // The piece before the first anchor holds no key.
  pieces.removeFirst();
  QStringList lowered;
  lowered.reserve(pieces.size());
  // Lower-cased once for the name searches. Index k must mean the same anchor in pieces and
  // lowered, so entries are removed from both together.
  for (const QString& p : pieces) lowered << p.toLower();
  const qint64 own = Profile::RelativeIdOf(PasteProfile);
  QSet<QString> ownKeys;  // profile keys already checked

  auto card = std::make_shared<Relative>();
  // The first line is the first card's name. The loop below starts at 1, which also lets it read
  // the line above each label.
  card->RelativeName = LineAt(work, 0);
  // True between a card's "Review DNA Match" line and the next card's name; blank and "View tree"
  // lines in between are passed over.
  bool ended = false;
  // Takes the finished card from its anchor piece; false when the piece is
  // another profile's (the paste stops).
  auto complete = [&]() {
    const QString name = card->RelativeName.toLower();
    if (name.isEmpty()) return true;
    for (qsizetype k = 0; k < lowered.size(); ++k) {
      if (!lowered[k].contains(name)) continue;
      QString profileKey;
      QString matchKey;
      CutPair(pieces[k], profileKey, matchKey);
      // Anchors of one page tend to repeat the profile key, so its owner is looked up once for
      // each different key.
      if (!ownKeys.contains(profileKey)) {
        if (KeyOwner(profileKey) != own || own == -1) {
          Utilities::ShowMsg(Owner(), QStringLiteral("Select correct profile first"), QString());
          ErrDisplayed = true;
          return false;
        }
        ownKeys.insert(profileKey);
      }
      card->PrimaryKey = matchKey;
      Relatives.push_back(card);
      // Taking the anchor out gives the next card of the same name the next anchor that holds it.
      pieces.removeAt(k);
      lowered.removeAt(k);
      return true;
    }
    return true;  // no anchor holds the name: dropped
  };
  for (qsizetype i = 1; i < work.size(); ++i) {
    const QString& line = work[i];
    if (Has(line, QStringLiteral("Review DNA Match"))) {
      ended = true;
      continue;
    }
    if (ended && (line.isEmpty() || Has(line, QStringLiteral("View tree")))) continue;
    if (ended) {
      // A piece of another profile ends the paste before DisplayRelativeList is reached.
      if (!complete()) return;
      card = std::make_shared<Relative>();
      card->RelativeName = line;
      ended = false;
      continue;
    }
    const QString& above = work[i - 1];
    if (Has(line, QStringLiteral("Shared DNA"))) {
      // Values stand on the line above their label. When that line has no second word, TotalCMS
      // keeps what it had.
      const QStringList words = WebPasteText::RemoveFirst(above, QStringLiteral("(")).split(QLatin1Char(' '));
      if (words.size() >= 2) card->TotalCMS = WebPasteText::LeadingNumber(words[1]);
    }
    if (Has(line, QStringLiteral("Shared segments"))) card->TotalSegments = Utilities::toInt(above.trimmed());
    if (Has(line, QStringLiteral("Largest segment"))) card->LargestSegment = WebPasteText::LeadingNumber(above);
  }
  // The last card of the copy ends with the text.
  if (ended && !complete()) return;
  DisplayRelativeList();
}

void WebPaste::MhSegments(QStringList work, const QString& profileKey, const QString& matchKey) {
  DataRows.clear();
  ICWs.clear();
  myICWs.clear();
  QString name;
  for (const QString& line : work) {
    // The sentence names both people. "Ann and you share" gives Ann, while "Ann and Bob share"
    // gives Bob, since the first name is then the profile's own.
    if (line.indexOf(QStringLiteral(" and "), 0, Qt::CaseInsensitive) > 0 &&
        line.indexOf(QStringLiteral(" share "), 0, Qt::CaseInsensitive) > 0) {
      const QStringList parts = WebPasteText::SplitAt(line, QStringLiteral(" and "));
      name = parts[0];
      const QString other = WebPasteText::SplitAt(parts[1], QStringLiteral(" share ")).first();
      if (!Eq(other, QStringLiteral("you"))) name = other;
      break;
    }
  }
  // Text below the table is dropped from the end until a row or this line is reached. If this line
  // itself ends up last, no rows followed it, and AfterLast returns the empty list that leads to
  // the refusal.
  const QString infoLine = QStringLiteral("Shared DNA segments info");
  while (!work.isEmpty() && !Eq(work.last(), infoLine) && !IsTableRow(work.last())) work.removeLast();
  work = AfterLast(work, infoLine);
  if (work.isEmpty()) {
    Refuse(QStringLiteral("No segments found"), QStringLiteral(".   Expand relative's segments"));
    return;
  }
  const qint64 id1 = KeyOwner(profileKey);
  const qint64 id2 = KeyOwner(matchKey);
  int chromosomeLines = 0;
  for (const QString& line : work) {
    // Counts lines with the word somewhere after their first character. The second one means that
    // the tables of two relatives are open, whose rows could not be told apart under a single
    // match key.
    if (line.indexOf(QStringLiteral("Chromosome"), 0, Qt::CaseInsensitive) > 0 && ++chromosomeLines >= 2) {
      Refuse(QStringLiteral("Select only 1 relative"), QString());
      return;
    }
    if (!IsTableRow(line)) continue;
    QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() != 7) continue;
    // Thousands separators go from the positions and the SNP count; the cM
    // value is read in the user's locale.
    for (const int k : {0, 1, 2, 6}) f[k].remove(QLatin1Char(','));
    auto m = std::make_shared<Match>();
    m->MatchId1 = profileKey;
    m->MatchId2 = matchKey;
    m->RelativeId1 = id1;
    m->RelativeId2 = id2;
    // X is stored as chromosome 23, the others by their number.
    m->Chr = Eq(f[0].trimmed(), QStringLiteral("X")) ? 23 : static_cast<int>(Utilities::toInt(f[0].trimmed()));
    m->StartPoint = WebPasteText::LeadingNumber(f[1]) / 1000000.0;
    m->EndPoint = WebPasteText::LeadingNumber(f[2]) / 1000000.0;
    m->cMS = WebPasteText::LeadingNumber(f[5]);
    m->SNPs = Utilities::toInt(f[6].trimmed());
    m->MatchSource = SourceId;
    m->RelativeData->RelativeName = name;
    m->RelativeData->DataSource = SourceId;
    m->RelativeData->PrimaryKey = matchKey;
    ICWs.push_back(m);
  }
  // Unlike the other callers, this one asks for the note on segments below the import minimum.
  ListSegments(true, false);
}

void WebPaste::MhSharedMatches(QStringList work, const QString& profileKey, const QString& matchKey) {
  DataRows.clear();
  ICWs.clear();
  myICWs.clear();
  if (!RelativeMethods::isPrimaryKey(matchKey, SourceId)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Cannot add ICWs for a merged Relative"), QString());
    ErrDisplayed = true;
    return;
  }
  QStringList pieces = WebPasteText::SplitAt(html, QStringLiteral("match_checkbox_label_dnamatch-"));
  if (pieces.size() < 2) return;
  pieces.removeFirst();
  QStringList keys;
  keys.reserve(pieces.size());
  // Each piece begins with the key pair. Removing the profile's half leaves the shared match's key
  // in front.
  for (const QString& p : pieces) keys << WebPasteText::RemoveFirst(p, profileKey + QLatin1Char('-')).left(kKeyLength);
  work = AfterLast(work, QStringLiteral("Shared match"));

  // The cards pair with the keys by order alone: they must agree in number
  // before anything is stored.
  qsizetype cards = 0;
  bool open = false;
  // A card has two lines with a percent sign, so each odd one opens a card: four lines make 2
  // cards, five make 3. The bounds must equal those of the storing loop, or the count would not
  // fit the keys taken there.
  for (qsizetype i = 1; i + 2 < work.size(); ++i) {
    if (!work[i].contains(QLatin1Char('%'))) continue;
    if (!open) ++cards;
    open = !open;
  }
  if (cards != keys.size()) {
    Refuse(QStringLiteral("Invalid clipboard data"), QString());
    return;
  }

  // Opened after the count check, so a page refused there never gets as far as storing.
  WebPasteText::CommitScope transaction;
  RelativeImportScope scope;
  WebPasteText::WalkLookups lookups;
  const qint64 profileRelative = KeyOwner(profileKey);
  const qint64 pageRelative = KeyOwner(matchKey);
  const QString pageName = RelativeMethods::ToRelativeField(pageRelative, QStringLiteral("RelativeName"));
  const QString today = Today();
  // Set between the two percentage lines of a card. The first line pairs the shared match with the
  // profile, the second with the page's match.
  MatchPtr pending;
  qint64 pendingId = -1;
  QString pendingKey;
  qint64 skipped = 0;
  // A pair of the card's shared match with one end: the profile or the page match.
  auto fillPair = [&](Match& m, const QString& endKey, qint64 endId, double cms) {
    m.MatchId1 = endKey;
    m.MatchId2 = pendingKey;
    m.RelativeId1 = endId;
    m.RelativeId2 = pendingId;
    m.cMS = cms;
    m.NumSegments = 0;
    m.ProfileSide.clear();
    m.MatchSource = SourceId;
  };
  for (qsizetype i = 1; i + 2 < work.size(); ++i) {
    const QString& line = work[i];
    if (!line.contains(QLatin1Char('%'))) continue;
    const double cms = PercentLineCms(line);
    if (!pending) {
      pendingKey = keys.takeFirst();
      auto m = std::make_shared<Match>();
      Relative& rd = *m->RelativeData;
      rd.PrimaryKey = pendingKey;
      // The name stands two lines below the first percentage line, which is why the loop stops two
      // lines early.
      rd.RelativeName = work[i + 2];
      rd.TotalCMS = cms;
      rd.TotalSegments = 0;
      rd.Side.clear();
      rd.DataSource = SourceId;
      // Has to be asked before the relative is added, as afterwards a new key would be known.
      if (pendingKey.isEmpty() || lookups.RelativeId(pendingKey) == -1) m->ImportNote = QStringLiteral("New");
      pendingId = rd.AddRelativeToDatabase(PasteProfile, false);
      if (pendingId != -1) lookups.SetStatusDate(pendingId, today);
      // fillPair reads pendingKey and pendingId, so both must belong to this card before the call.
      fillPair(*m, profileKey, profileRelative, cms);
      myICWs.push_back(m);
      pending = m;
      continue;
    }
    // The store gave no id for this card, so its second line adds no pair and is counted in the
    // status line.
    if (pendingId == -1) {
      ++skipped;
      App().Main().SetStatus(QStringLiteral("%1 merged relatives skipped").arg(skipped));
    } else {
      auto pair = std::make_shared<Match>();
      fillPair(*pair, matchKey, pageRelative, cms);
      ICWs.push_back(pair);
      PasteRow row;
      // ICWs and DataRows each gain one entry here, so the same index means the same pair in both.
      // The note comes from the card's first match.
      row.Cells = {pageName,  lookups.RelativeName(pendingId),
                   QString(), WebPasteText::FormatOneDecimal(cms),
                   QString(), pending->ImportNote,
                   QString()};
      DataRows.push_back(std::move(row));
    }
    // Makes the next percentage line open a new card and take the next key.
    pending.reset();
  }
}
