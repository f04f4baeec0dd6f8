// Copied 23andMe pages: the relatives page and the shared-relatives view of
// one relative. Names come from the text, keys from the profile links of the
// page source, joined by the first link piece that holds the name.

#include <QDate>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Database.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Version.h"
#include "import/webparsers/WebPaste.h"
#include "model/RelativeMethods.h"

namespace {
QObject* Owner() { return App().Main().Window(); }

using WebPasteText::LineAt;

// Percent of DNA shared to centimorgans, division first.
double ToCentimorgans(double percent) { return percent / 100.0 * 7440.0; }

// The profile-link pieces of the page source in page order, each beginning
// with a profile id; lower-cased once for the name searches.
class LinkPieces {
 public:
  explicit LinkPieces(const QString& html) {
    const QString prefix = WebPasteHosts::Profile23Prefix();
    const QString lower = html.toLower();
    const QString lowerPrefix = prefix.toLower();
    qsizetype from = 0;
    for (;;) {
      const qsizetype pos = lower.indexOf(lowerPrefix, from);
      if (pos < 0) break;
      starts_.push_back({from, pos});
      from = pos + prefix.size();
    }
    starts_.push_back({from, html.size()});
    for (const auto& [b, e] : starts_) {
      pieces_ << html.mid(b, e - b);
      lowered_ << lower.mid(b, e - b);
    }
  }
  qsizetype Count() const { return pieces_.size(); }
  const QString& At(qsizetype i) const { return pieces_[i]; }
  void DropFirst() {
    pieces_.removeFirst();
    lowered_.removeFirst();
  }
  // Whether a piece still in the list holds the name.
  bool Holds(const QString& name) const {
    const QString n = name.toLower();
    if (n.isEmpty()) return false;
    for (const QString& piece : lowered_)
      if (piece.contains(n)) return true;
    return false;
  }
  // Takes the first piece that holds the name and gives its profile id;
  // empty when none does (an empty name matches none).
  QString Take(const QString& name) {
    const QString n = name.toLower();
    if (n.isEmpty()) return QString();
    for (qsizetype i = 0; i < lowered_.size(); ++i) {
      if (lowered_[i].contains(n)) {
        const QString key = pieces_[i].left(16);
        pieces_.removeAt(i);
        lowered_.removeAt(i);
        return key;
      }
    }
    return QString();
  }

 private:
  std::vector<std::pair<qsizetype, qsizetype>> starts_;
  QStringList pieces_;
  QStringList lowered_;
};

QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

void WebPaste::Paste23Data(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return;
  }
  html = clip.Html;
  WebData = html;
  const QStringList work = WebPasteText::PageLines(clip.Text);
  try {
    if (DataType == 1) TwentyThreeRelatives(work);
    else if (DataType == 2) TwentyThreeShared(work);
  } catch (const PasteFailure& failure) {
    ErrMsg(failure.Message, QString());
  }
}

void WebPaste::TwentyThreeRelatives(const QStringList& input) {
  QStringList work = input;
  DataRows.clear();
  Relatives.clear();
  if (html.isEmpty()) return;
  LinkPieces pieces(html);
  pieces.DropFirst();

  QString holder;
  for (qsizetype j = 0; j < work.size(); ++j) {
    const QString line = work[j];
    if (Utilities::StartsWith(line, QStringLiteral("---"))) {
      holder = LineAt(work, j - 1);
      continue;
    }
    if (!line.contains(QStringLiteral("DNA Shared,"), Qt::CaseInsensitive)) continue;
    auto r = std::make_shared<Relative>();
    if (holder.isEmpty()) {
      r->RelativeName = LineAt(work, j - 2);
      // A block with a shared-ancestor note reads name, note, relationship:
      // a line two above that no profile link holds is the note.
      if (j >= 3 && !pieces.Holds(r->RelativeName) && pieces.Holds(work[j - 3])) {
        r->RelativeName = work[j - 3];
        r->MRCANote = work[j - 2];
      }
    } else {
      r->RelativeName = LineAt(work, j - 4);
      r->MRCANote = LineAt(work, j - 3);
    }
    holder.clear();
    QString t = WebPasteText::RemoveFirst(line, QStringLiteral("segments"));
    t = WebPasteText::RemoveFirst(t, QStringLiteral("% DNA Shared,"));
    work[j] = t;
    const QStringList parts = t.split(QLatin1Char(' '));
    if (parts.size() >= 2) {
      r->TotalCMS = ToCentimorgans(WebPasteText::LeadingNumber(parts[0]));
      r->TotalSegments = Utilities::toInt(parts[1]);
    }
    const QString key = pieces.Take(r->RelativeName);
    if (key.isEmpty()) continue;  // no link holds the name: dropped
    r->PrimaryKey = key;
    Relatives.push_back(r);
  }
  DisplayRelativeList();
}

void WebPaste::TwentyThreeShared(const QStringList& work) {
  DataRows.clear();
  ICWs.clear();
  myICWs.clear();
  if (work.size() < 10) return;
  LinkPieces pieces(html);
  if (pieces.Count() < 3) return;
  const QString pageKey = pieces.At(2).left(16);
  pieces.DropFirst();
  pieces.DropFirst();
  pieces.DropFirst();
  if (!RelativeMethods::isPrimaryKey(pageKey, SourceId)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Cannot add ICWs for a merged Relative"), QString());
    ErrDisplayed = true;
    return;
  }

  const qint64 own = Profile::RelativeIdOf(PasteProfile);
  MatchPtr open;
  bool openSkipped = false;  // the open card found no key of its own
  QString key;
  qint64 id = -1;
  qint64 skipped = 0;
  WebPasteText::CommitScope transaction;
  RelativeImportScope scope;
  WebPasteText::WalkLookups lookups;
  // The page relative is the first end of every pair: looked up once.
  qint64 pageRelative = -1;
  QString pageName;
  bool pageLooked = false;
  const QString today = Today();
  for (qsizetype i = 0; i < work.size(); ++i) {
    const QString& line = work[i];
    if (!line.startsWith(QLatin1Char('('))) continue;
    QString t = line;
    t.remove(t.indexOf(QLatin1Char('(')), 1);
    const qsizetype close = t.indexOf(QLatin1Char(')'));
    if (close >= 0) t.remove(close, 1);
    const double c = ToCentimorgans(WebPasteText::LeadingNumber(t));

    if (!open && !openSkipped) {
      const QString name = LineAt(work, i - 2);
      key = pieces.Take(name);
      if (key.isEmpty()) {
        // No link holds the name: the card is passed over, its second count
        // line closing it, so the walk stays in step.
        openSkipped = true;
        continue;
      }
      auto m = std::make_shared<Match>();
      Relative& rd = *m->RelativeData;
      rd.PrimaryKey = key;
      rd.RelativeName = name;
      rd.TotalSegments = 0;
      rd.TotalCMS = c;
      rd.Side.clear();
      rd.DataSource = SourceId;
      if (lookups.RelativeId(key) == -1) m->ImportNote = QStringLiteral("New");
      id = rd.AddRelativeToDatabase(PasteProfile, false);
      if (id != -1) lookups.SetStatusDate(id, today);
      m->MatchId2 = key;
      m->NumSegments = 0;
      m->cMS = c;
      m->ProfileSide.clear();
      m->MatchSource = SourceId;
      m->RelativeId1 = own;
      m->RelativeId2 = id;
      myICWs.push_back(m);
      open = m;
      continue;
    }
    if (openSkipped) {
      openSkipped = false;
      continue;
    }
    if (id == -1) {
      ++skipped;
      App().Main().SetStatus(QStringLiteral("%1 merged relatives skipped").arg(skipped));
    } else {
      auto pair = std::make_shared<Match>();
      if (!pageLooked) {
        pageRelative = RelativeMethods::ToRelativeId(pageKey, -1);
        pageName = RelativeMethods::ToRelativeField(pageRelative, QStringLiteral("RelativeName"));
        pageLooked = true;
      }
      pair->RelativeId1 = pageRelative;
      pair->RelativeId2 = id;
      pair->MatchId1 = pageKey;
      pair->MatchId2 = key;
      pair->NumSegments = 0;
      pair->cMS = c;
      pair->ProfileSide.clear();
      pair->MatchSource = SourceId;
      ICWs.push_back(pair);
      PasteRow row;
      row.Cells = {pageKey + QStringLiteral(" (") + pageName + QStringLiteral(")"),
                   key + QStringLiteral(" (") + lookups.RelativeName(id) + QStringLiteral(")"),
                   QString(),
                   WebPasteText::FormatOneDecimal(c),
                   QString(),
                   open->ImportNote,
                   QString()};
      row.Tag = id;
      DataRows.push_back(std::move(row));
    }
    open.reset();
  }
}
