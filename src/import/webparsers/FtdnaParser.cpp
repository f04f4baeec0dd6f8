// Copied FamilyTreeDNA pages: the match list, the in-common-with list of one
// match and the chromosome browser table. Names come from the text, keys
// from the "ekit=" links of the page source, joined by the name.

#include <algorithm>
#include <optional>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Version.h"
#include "import/webparsers/WebPaste.h"
#include "model/MatchMethods.h"
#include "model/RelativeMethods.h"
#include "model/SegmentMethods.h"

using WebPasteText::LineAt;

namespace {
// Turns a copied page into match records and display rows. PasteFTData evens out the blanks,
// strips commas and picks one of three parsers by DataType. Each parser walks the text lines, and
// KeyChunks finds the key whose stretch of page source holds the name just read. The parsers
// refill the result lists of WebPaste, which is where the outcome of a paste is left. ListSegments
// turns ICWs into SegmentRows and also serves the GEDmatch and MyHeritage parsers.
QObject* Owner() { return App().Main().Window(); }

const QString kKeyMarker = QStringLiteral("ekit=");
constexpr qsizetype kKeyLength = 24;

// The "ekit=" chunks of the page source, each beginning with a key, with
// the page lower-cased once for the name searches.
class KeyChunks {
 public:
  // Positions are searched in lower_ but keys are cut from page_ with the same positions, so the
  // two texts must line up character for character.
  explicit KeyChunks(const QString& page) : page_(page), lower_(page.toLower()) {
    const QString marker = kKeyMarker.toLower();
    qsizetype pos = lower_.indexOf(marker);
    // A chunk runs from behind its marker to the next marker, the last one to the end of the page.
    // "ekit=AAekit=BB" gives begins 5 and 12 and ends 7 and 14. The begins come out ascending,
    // which the binary search in ChunkAt needs.
    while (pos >= 0) {
      const qsizetype begin = pos + marker.size();
      pos = lower_.indexOf(marker, begin);
      begins_.push_back(begin);
      ends_.push_back(pos < 0 ? page_.size() : pos);
    }
    used_.assign(begins_.size(), false);
  }
  qsizetype Count() const { return static_cast<qsizetype>(begins_.size()); }
  QString Key(qsizetype i) const { return page_.mid(begins_[i], kKeyLength); }
  void Use(qsizetype i) { used_[i] = true; }
  // The last chunk holding the name, -1 when none does (an empty name
  // matches none). One backwards search of the whole page.
  qsizetype Last(const QString& name) const {
    const QString n = name.toLower();
    if (n.isEmpty() || begins_.empty()) return -1;
    qsizetype from = -1;
    for (;;) {
      const qsizetype pos = lower_.lastIndexOf(n, from);
      // Covers both no hit (-1) and a hit in the text before the first key, as nothing further
      // back can lie in a chunk.
      if (pos < begins_.front()) return -1;
      const qsizetype chunk = ChunkAt(pos);
      // A hit that runs over the end of its chunk into the next marker belongs to no key, so the
      // search goes on further back.
      if (chunk >= 0 && pos + n.size() <= ends_[chunk]) return chunk;
      if (pos == 0) return -1;
      from = pos - 1;
    }
  }
  // The first unused chunk holding the name at or after offset (a position
  // inside the chunk, 0 = its first character); -1 when none does.
  qsizetype FirstUnused(const QString& name, qsizetype offset) {
    // Use is never undone, so firstUnused_ can move past the leading used chunks for good, and
    // later searches start behind them.
    const QString n = name.toLower();
    while (firstUnused_ < Count() && used_[firstUnused_]) ++firstUnused_;
    if (n.isEmpty() || firstUnused_ >= Count()) return -1;
    qsizetype from = begins_[firstUnused_];
    for (;;) {
      const qsizetype pos = lower_.indexOf(n, from);
      if (pos < 0) return -1;
      const qsizetype c = ChunkAt(pos);
      // With offset 1 and a chunk beginning at 100, a hit at 100 is passed over and one at 101 is
      // taken. Hits in used chunks or across a chunk's end are passed over too.
      if (c >= 0 && !used_[c] && pos >= begins_[c] + offset && pos + n.size() <= ends_[c]) return c;
      from = pos + 1;
    }
  }

 private:
  qsizetype ChunkAt(qsizetype pos) const {
    // Finds the first chunk beginning after pos and steps back one. With begins 5 and 12, position
    // 8 gives chunk 0 and position 3 gives -1. A position inside a marker counts to the chunk
    // before it, so callers must also check ends_.
    auto it = std::upper_bound(begins_.begin(), begins_.end(), pos);
    if (it == begins_.begin()) return -1;
    return static_cast<qsizetype>(it - begins_.begin()) - 1;
  }
  QString page_;
  QString lower_;
  std::vector<qsizetype> begins_;
  std::vector<qsizetype> ends_;
  std::vector<bool> used_;
  qsizetype firstUnused_ = 0;
};

// The whole number before the first blank of a value line ("1234 cM").
qint64 LeadingWhole(const QString& line) {
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  return Utilities::toInt(blank < 0 ? line : line.left(blank));
}

// Takes the text by value, as remove changes it in place: "1,234" becomes 1234 and the caller's
// string keeps its comma.
qint64 ToWhole(QString text) { return Utilities::toInt(text.remove(QLatin1Char(',')).trimmed()); }

bool Eq(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

void WebPaste::PasteFTData(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  // Without the page source there are no keys to join to the names, so the plain text is kept and
  // nothing is parsed.
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return;
  }
  WebData = clip.Html;
  // Blanks collapse on copies: the user's clipboard keeps its text.
  const QString page = WebPasteText::CollapseBlanks(clip.Html);
  const QString text = WebPasteText::CollapseBlanks(WebPasteText::ReadBlanks(clip.Text));
  // Without commas LeadingWhole can read "1,234 cM" as 1234. The in-common-with parser also gets
  // the lines with their commas and looks names up in that form, leaving the values to ToWhole.
  QString noCommas = text;
  noCommas.remove(QLatin1Char(','));
  const QStringList work = WebPasteText::PageLines(noCommas);
  try {
    if (DataType == 1) FtMatchList(work, page);
    else if (DataType == 2) FtInCommonWith(work, page, WebPasteText::PageLines(text));
    else if (DataType == 3) FtChromosomeTable(work, page);
  } catch (const PasteFailure& failure) {
    ErrMsg(failure.Message, QString());
  } catch (const std::exception&) {
    ErrMsg(QStringLiteral("Invalid clipboard data"), QString());
  }
}

void WebPaste::FtMatchList(const QStringList& work, const QString& page) {
  DataRows.clear();
  Relatives.clear();
  if (page.isEmpty()) return;
  const KeyChunks chunks(page);
  std::shared_ptr<Relative> current;
  bool collecting = false;
  // The lines since the last line of a card (a label, its value or the
  // date): a card's name is the nearest of them that a key chunk holds,
  // looked up when the card's first label comes.
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < work.size(); ++i) {
    const QString& line = work[i];
    // The date line closes a card and is the point where it is stored, provided a key was found
    // for its name.
    if (Utilities::StartsWith(line, QStringLiteral("Match date:"))) {
      if (collecting) Relatives.push_back(current);
      collecting = false;
      plainFrom = i + 1;
      continue;
    }
    const bool shared = Utilities::StartsWith(line, QStringLiteral("Shared DNA"));
    if (!shared && !Utilities::StartsWith(line, QStringLiteral("Longest Block"))) continue;
    for (qsizetype k = i - 1; k >= plainFrom; --k) {
      const qsizetype chunk = chunks.Last(work[k]);
      if (chunk < 0) continue;
      current = std::make_shared<Relative>();
      current->RelativeName = work[k];
      current->PrimaryKey = chunks.Key(chunk);
      collecting = true;
      break;
    }
    // The line after a label is its value, never a name.
    plainFrom = i + 2;
    // Until a name has matched a key there is no card to write to, and current may still be null.
    if (!collecting) continue;
    const double value = static_cast<double>(LeadingWhole(LineAt(work, i + 1)));
    if (shared) current->TotalCMS = value;
    else current->LargestSegment = value;
  }
  DisplayRelativeList();
}

void WebPaste::FtInCommonWith(const QStringList& work, const QString& page, const QStringList& withCommas) {
  DataRows.clear();
  ICWs.clear();
  myICWs.clear();
  if (work.size() < 10) return;
  KeyChunks chunks(page);
  // The first key of the page is taken as the owner's and the others as matches, so a single key
  // leaves nothing to pair.
  if (chunks.Count() < 2) return;
  const QString ownerKey = chunks.Key(0);
  if (!RelativeMethods::isPrimaryKey(ownerKey, SourceId)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Cannot add ICWs for a merged Relative"), QString());
    ErrDisplayed = true;
    return;
  }
  // Keeps a match whose name also occurs in the owner's chunk from being given the owner's key.
  chunks.Use(0);
  const qint64 ownerId = RelativeMethods::ToRelativeId(ownerKey, -1);
  const QString ownerName = RelativeMethods::ToRelativeField(ownerId, QStringLiteral("RelativeName"));

  // An entry is a name and its label lines, each label followed by its
  // value; the name is the nearest line before the labels that a chunk
  // still unused holds. Plain lines between labels end the entry.
  struct Entry {
    QString name;
    qsizetype chunk = -1;
    bool block = false;  // "Longest Block" seen
    double total = 0;
    double largest = 0;
  };
  std::optional<Entry> entry;
  auto finish = [&]() {
    // Lets an entry through only with a key and a "Longest Block" label. It also makes the call
    // before the first entry harmless.
    if (!entry || entry->chunk < 0 || !entry->block) return;
    const QString key = chunks.Key(entry->chunk);
    auto m = std::make_shared<Match>();
    m->RelativeId1 = ownerId;
    m->RelativeId2 = RelativeMethods::ToRelativeId(key, -1);
    m->MatchId1 = ownerKey;
    m->MatchId2 = key;
    m->MatchSource = SourceId;
    Relative& rd = *m->RelativeData;
    rd.RelativeName = entry->name;
    rd.PrimaryKey = key;
    rd.DataSource = SourceId;
    rd.TotalCMS = entry->total;
    rd.LargestSegment = entry->largest;
    if (m->RelativeId2 == -1) m->ImportNote = QStringLiteral("New");
    // Tested after "New" so that "Merged" wins when both apply; ListSegments ranks the two the
    // other way round.
    if (!RelativeMethods::isPrimaryKey(key, SourceId)) m->ImportNote = QStringLiteral("Merged");
    // Both lists hold the same object, so a change made through one shows in the other.
    ICWs.push_back(m);
    myICWs.push_back(m);
    PasteRow row;
    row.Cells = {ownerKey + QStringLiteral(" (") + ownerName + QStringLiteral(")"),
                 key + QStringLiteral(" (") + entry->name + QStringLiteral(")"),
                 m->ProfileSide,
                 QString(),
                 QString(),
                 QString(),
                 m->ImportNote};
    row.Tag = m->RelativeId2;
    DataRows.push_back(std::move(row));
    // Releases the name for the next entry: two matches called alike take the first and then the
    // second chunk holding that name.
    chunks.Use(entry->chunk);
  };
  qsizetype plainFrom = 0;
  for (qsizetype i = 0; i < withCommas.size(); ++i) {
    const QString t = withCommas[i].trimmed();
    const bool shared = Eq(t, QStringLiteral("Shared DNA"));
    if (!shared && !Eq(t, QStringLiteral("Longest Block"))) {
      // A longer line that merely contains the words still marks the open entry as having its
      // block, but no value is read after it.
      if (t.contains(QStringLiteral("Longest Block"), Qt::CaseInsensitive) && entry) entry->block = true;
      continue;
    }
    if (!entry || plainFrom < i) {
      // Must run before the name search below, because it marks the previous entry's chunk as
      // used.
      finish();
      entry = Entry();
      for (qsizetype k = i - 1; k >= plainFrom; --k) {
        const QString name = withCommas[k].trimmed();
        const qsizetype chunk = chunks.FirstUnused(name, 0);
        if (chunk < 0) continue;
        entry->name = name;
        entry->chunk = chunk;
        break;
      }
    }
    if (!shared) entry->block = true;
    plainFrom = i + 1;
    const QString value = i + 1 < withCommas.size() ? withCommas[i + 1].trimmed() : QString();
    // A line that is no cM value is not consumed; it stays available as a label or as the next
    // name.
    if (!value.endsWith(QStringLiteral(" cM"), Qt::CaseInsensitive)) continue;
    const double v = static_cast<double>(ToWhole(WebPasteText::RemoveFirst(value, QStringLiteral(" cM"))));
    if (shared) entry->total = v;
    else entry->largest = v;
    // Steps over the value, so that it is neither read as a label nor tried as a name.
    plainFrom = ++i + 1;
  }
  // The last entry has no later label to close it.
  finish();
}

void WebPaste::FtChromosomeTable(const QStringList& work, const QString& page) {
  qsizetype start = -1;
  for (qsizetype i = 0; i < work.size(); ++i) {
    if (Eq(work[i].trimmed(), QStringLiteral("Matching SNPs"))) {
      start = i + 1;
      break;
    }
  }
  if (start < 0) return;
  KeyChunks chunks(page);
  ICWs.clear();
  const auto& profile = PasteProfile;
  // The exception is caught in PasteFTData, which shows its text to the user.
  if (!profile) throw PasteFailure{QStringLiteral("Select Profile 1st")};
  const qint64 own = profile->RelativeId;
  const QString ownKey = MatchMethods::toMatchKey(own, SourceId);
  QString name;
  QString key;
  qint64 keyOwner = -1;
  for (qsizetype i = start; i < work.size(); ++i) {
    if (Utilities::StartsWith(work[i], QStringLiteral("Family Tree DNA"))) break;
    const QString line = work[i].trimmed();
    // A line without tabs is a name and heads the rows below it until the next such line. No chunk
    // is marked used here, so a name that comes twice gets the same key.
    if (!line.contains(QLatin1Char('\t'))) {
      name = line;
      key.clear();
      // The name must stand after the key's first character.
      const qsizetype chunk = chunks.FirstUnused(name, 1);
      if (chunk >= 0) key = chunks.Key(chunk);
      keyOwner = key.isEmpty() ? -1 : RelativeMethods::ToRelativeId(key, -1);
      continue;
    }
    if (key.isEmpty()) return;
    QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() != 5) return;
    // Gives X a number, so that toInt below can read every chromosome the same way.
    if (Eq(f[0].trimmed(), QStringLiteral("X"))) f[0] = QStringLiteral("23");
    auto m = std::make_shared<Match>();
    m->MatchId1 = ownKey;
    m->MatchId2 = key;
    m->RelativeId1 = own;
    m->RelativeId2 = keyOwner;
    m->MatchSource = SourceId;
    m->Chr = static_cast<int>(Utilities::toInt(f[0]));
    // Positions are held in millions of base pairs: 12500000 becomes 12.5.
    m->StartPoint = WebPasteText::LeadingNumber(f[1]) / 1000000.0;
    m->EndPoint = WebPasteText::LeadingNumber(f[2]) / 1000000.0;
    m->cMS = WebPasteText::LeadingNumber(f[3]);
    m->SNPs = ToWhole(f[4]);
    m->RelativeData->RelativeName = name;
    m->RelativeData->PrimaryKey = key;
    m->RelativeData->DataSource = SourceId;
    ICWs.push_back(m);
  }
  ListSegments(false, false);
}

// Rebuilds SegmentRows from ICWs, one row for each match in the same order, and writes the import
// notes into the matches themselves. The first flag turns on the note for segments under the
// minimum, the second picks the GEDmatch cell layout.
void WebPaste::ListSegments(bool belowMinimumNote, bool gedmatchCells) {
  SegmentRows.clear();
  const double minimum = App().Options ? static_cast<double>(App().Options->ImportCMS) : 0.0;
  QString name1;
  QString name2;
  // Relative ids here can be -1 for unknown, so -2 marks that no name was looked up yet. Rows that
  // repeat an id reuse the name instead of asking again.
  qint64 named1 = -2;
  qint64 named2 = -2;
  for (const auto& m : ICWs) {
    if (gedmatchCells) m->ImportNote.clear();
    // Each later test overwrites the note, so the order is the ranking: "New" beats "Merged",
    // which beats the minimum note, which beats "Duplicate". A known duplicate of 5 cM under a
    // minimum of 7 reads "< 7 cMs".
    if (MatchMethods::isDuplicate(*m)) m->ImportNote = QStringLiteral("Duplicate");
    if (belowMinimumNote && m->cMS < minimum)
      m->ImportNote = QStringLiteral("< %1 cMs").arg(static_cast<qint64>(minimum));
    if (!RelativeMethods::isPrimaryKey(m->MatchId2, SourceId)) m->ImportNote = QStringLiteral("Merged");
    if (m->RelativeId2 == -1) m->ImportNote = QStringLiteral("New");
    PasteRow row;
    if (gedmatchCells) {
      if (named1 != m->RelativeId1) {
        named1 = m->RelativeId1;
        name1 = RelativeMethods::ToRelativeField(named1, QStringLiteral("RelativeName"));
      }
      if (named2 != m->RelativeId2) {
        named2 = m->RelativeId2;
        name2 = RelativeMethods::ToRelativeField(named2, QStringLiteral("RelativeName"));
      }
      row.Cells = {m->MatchId1 + QStringLiteral(" - ") + name1,
                   m->MatchId2 + QStringLiteral(" - ") + name2,
                   QString::number(m->Chr),
                   WebPasteText::FormatOneDecimal(m->StartPoint),
                   WebPasteText::FormatOneDecimal(m->EndPoint),
                   WebPasteText::FormatGrouped(m->cMS, 1),
                   QString::number(m->SNPs),
                   m->ImportNote};
    } else {
      // The name comes from the paste itself, as a new relative has no stored name to look up.
      row.Cells = {m->RelativeData ? m->RelativeData->RelativeName : QString(),
                   m->MatchId2,
                   QString::number(m->Chr),
                   WebPasteText::FormatGrouped(m->StartPoint, 1),
                   WebPasteText::FormatGrouped(m->EndPoint, 1),
                   WebPasteText::FormatGrouped(m->cMS, 1),
                   WebPasteText::FormatGrouped(static_cast<double>(m->SNPs), 0),
                   m->ImportNote};
    }
    row.Tag = m->RelativeId2;
    SegmentRows.push_back(std::move(row));
  }
}
