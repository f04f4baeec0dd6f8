// Copied Ancestry pages: the page identification from its address, the two
// clean-ups of its text, the match list and the shared-matches page.

#include <QDate>

#include "common/TextUtilities.h"
#include "core/Database.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Version.h"
#include "import/webparsers/WebPaste.h"
#include "model/RelativeMethods.h"

namespace {
QObject* Owner() { return App().Main().Window(); }

bool Eq(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Ends(const QString& a, const QString& b) { return a.endsWith(b, Qt::CaseInsensitive); }
bool Has(const QString& a, const QString& b) { return a.contains(b, Qt::CaseInsensitive); }

// The labels are kept in lower case and compared without regard to case, as whole lines, so a name
// that merely contains one of them is not taken for a label.
const QStringList& SideWords() {
  static const QStringList words = {QStringLiteral("common ancestor"), QStringLiteral("paternal side"),
                                    QStringLiteral("maternal side"), QStringLiteral("unassigned"),
                                    QStringLiteral("both sides")};
  return words;
}
bool IsSideWord(const QString& s) { return SideWords().contains(s, Qt::CaseInsensitive); }
bool IsParentSide(const QString& s) {
  return Eq(s, QStringLiteral("parent 1's side")) || Eq(s, QStringLiteral("parent 2's side"));
}

using WebPasteText::LineAt;
const auto SplitCI = WebPasteText::SplitAt;

// AncestrySharedMatches also calls this just for the throw, which ends the paste with a message
// when no profile is selected.
qint64 PasteProfileId(const std::shared_ptr<Profile>& p) {
  if (!p) throw PasteFailure{QStringLiteral("No current profile")};
  return p->Id;
}
QString Today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

// ------------------------------------------------------------ identification

bool WebPaste::GetAnProfileId(const ClipboardData& clip) {
  // Emptied first, so that a refused page leaves no key or line of the page pasted before it.
  pKey.clear();
  rKey.clear();
  lines.clear();
  html.clear();
  // Plain text carries no source address, so there is no profile to check: WebData takes the text,
  // the keys, lines and HTML stay empty, and the answer is still true.
  if (!clip.HasHtml) {
    WebData = clip.Text;
    return true;
  }
  html = clip.Html;
  WebData = clip.Html;
  html = WebPasteText::CollapseBlanks(html);
  // The user's clipboard keeps its text: the blanks collapse on a copy.
  lines = WebPasteText::PageLines(WebPasteText::CollapseBlanks(WebPasteText::ReadBlanks(clip.Text)));

  auto fail = [this](const QString& message) {
    ErrMsg(message, QString());
    ErrDisplayed = true;
    return false;
  };
  // SourceURL is a header line of the Windows HTML clipboard format and holds the address of the
  // copied page. The HTML is cut to start there, pKey takes that one line, and html keeps the rest
  // because the parsers split it later to find the match keys.
  const qsizetype at = html.indexOf(QStringLiteral("SourceURL"), 0, Qt::CaseInsensitive);
  if (at < 0) return fail(QStringLiteral("Profile not found"));
  html = html.mid(at);
  const qsizetype end = html.indexOf(QStringLiteral("\r\n"));
  if (end < 0) return fail(QStringLiteral("Profile not found"));
  pKey = html.left(end);

  // The match list's address ends in the profile's key: ".../ab12/list?page=2" loses its query,
  // then "/list", and the last path part becomes AB12. The query goes first, since a slash inside
  // it would change which part is last.
  if (DataType == 1) {
    const qsizetype q = pKey.indexOf(QLatin1Char('?'));
    if (q >= 0) pKey = pKey.left(q);
    pKey = WebPasteText::RemoveFirst(pKey, QStringLiteral("/list"));
    pKey = pKey.split(QLatin1Char('/')).last().toUpper();
  } else if (DataType == 2) {
    // Here the address holds both keys: ".../AB12/compare/.../CD34/shared-matches" gives rKey CD34
    // and pKey AB12. The ending has to go first, or it would be taken as the last path part.
    // Neither key changes case here; rKey is raised to upper case where it is stored.
    pKey = WebPasteText::RemoveFirst(pKey, QStringLiteral("/shared-matches"));
    rKey = pKey.split(QLatin1Char('/')).last().left(36);
    const qsizetype c = pKey.indexOf(QStringLiteral("/compare/"), 0, Qt::CaseInsensitive);
    if (c < 0) return fail(QStringLiteral("Profile not found"));
    pKey = pKey.left(c).split(QLatin1Char('/')).last();
  }

  // The page's key has to lead to the same relative as the selected profile, otherwise one
  // person's matches would be listed under another.
  if (RelativeMethods::ToRelativeId(pKey, -1) != Profile::RelativeIdOf(PasteProfile)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Select the correct profile first"), QString());
    ErrDisplayed = true;
    return false;
  }
  // A key can lead to the right relative without being its primary key for this source, which is
  // the case of a merged relative; its pages are refused.
  if (!RelativeMethods::isPrimaryKey(pKey, SourceId)) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Cannot load data for a merged relative"), QString());
    ErrDisplayed = true;
    return false;
  }
  return true;
}

// ------------------------------------------------------------ clean-ups

namespace {
enum class CleanUp { Relatives, ICWs };

// Takes s trimmed and in lower case, and the line above as it stands. The tests run in order and a
// later one overrides an earlier one: in a match list "1st cousin 850 cm | 12%" is dropped for
// "cousin" and then kept for "cm |". The repeat test comes after the two exceptions, so it wins
// over them.
bool FirstPassDrops(const QString& s, const QString& above, CleanUp kind) {
  const bool rel = kind == CleanUp::Relatives;
  static const QStringList kEquals = {QStringLiteral("tree unavailable"),
                                      QStringLiteral("add"),
                                      QStringLiteral("no trees"),
                                      QStringLiteral("public linked tree"),
                                      QStringLiteral("unlinked tree"),
                                      QStringLiteral("private linked tree"),
                                      QStringLiteral("private unlinked tree"),
                                      QStringLiteral("this match is connected to this test's dna connected tree"),
                                      QStringLiteral("son"),
                                      QStringLiteral("daughter"),
                                      QStringLiteral("mother"),
                                      QStringLiteral("father"),
                                      QStringLiteral("grandmother"),
                                      QStringLiteral("grandfather"),
                                      QStringLiteral("distant relationship")};
  static const QStringList kContains = {QStringLiteral("cousin"), QStringLiteral("uncle"), QStringLiteral("aunt"),
                                        QStringLiteral("niece"), QStringLiteral("nephew")};
  bool drop = false;
  if (Utilities::StartsWith(s, QStringLiteral("managed by"))) drop = true;
  if (kEquals.contains(s)) drop = true;
  if (rel && (s == QLatin1String("more options") || s.endsWith(QLatin1String("profile photo")))) drop = true;
  for (const QString& c : kContains)
    if (s.contains(c)) drop = true;
  if (rel && s.contains(QLatin1String("people"))) drop = true;
  if (s.endsWith(QLatin1Char(':'))) drop = true;
  if (rel && s.contains(QLatin1String("cm |"))) drop = false;
  // Ends in a colon and would go with the captions, but both the second pass and
  // AncestrySharedMatches need it as the border between the head and the list.
  if (s == QLatin1String("shared match:")) drop = false;
  if (s == above.trimmed().toLower()) drop = true;
  if (rel && (s == QLatin1String("compare") || s.isEmpty())) drop = true;
  return drop;
}

void CleanUpLines(QStringList& lines, CleanUp kind) {
  const bool rel = kind == CleanUp::Relatives;
  for (qsizetype i = lines.size() - 1; i >= 1; --i) {
    lines[i].remove(QStringLiteral("Show warning"), Qt::CaseInsensitive);
    lines[i] = lines[i].trimmed();
    if (FirstPassDrops(lines[i].toLower(), lines[i - 1], kind)) lines.removeAt(i);
  }
  // The second pass keeps a line only for what it is (an amount, a side label) or for what follows
  // it. The line below has already been decided, so it is the nearest survivor: above "Paternal
  // side" the name "Jane Roe" stays, and a button text above "Jane Roe" goes. The last line is not
  // tested.
  for (qsizetype i = lines.size() - 2; i >= 1; --i) {
    lines[i] = lines[i].trimmed();
    if (rel) lines[i].remove(QLatin1Char(','));
    const QString s = lines[i].toLower();
    const QString next = lines[i + 1].toLower();
    // The lines above this border are the head with its name, side and segments, which this pass
    // would otherwise strip.
    if (s == QLatin1String("shared match:")) break;
    bool drop = true;
    if (s == QLatin1String("items per page") || s.endsWith(QLatin1String("cm")) || IsSideWord(s)) drop = false;
    if (rel && IsParentSide(s)) {
      drop = false;
      // Left as it is, "Parent 1's side" would give the side letter P in AncestryMatchList, the
      // same as "Paternal side"; as "Unassigned" it gives U.
      lines[i] = QStringLiteral("Unassigned");
    }
    if (rel && s.contains(QLatin1String("cm |"))) drop = false;
    if (!rel && next.endsWith(QLatin1String("cm"))) drop = false;
    if (IsSideWord(next)) drop = false;
    if (rel && IsParentSide(next)) drop = false;
    if (drop) lines.removeAt(i);
  }
}
}  // namespace

void WebPaste::CleanUpAnLines4Relatives() { CleanUpLines(lines, CleanUp::Relatives); }
void WebPaste::CleanUpAnLines4ICWs() { CleanUpLines(lines, CleanUp::ICWs); }

// ------------------------------------------------------------ the parser

void WebPaste::PasteAnData(const ClipboardData& clip) {
  App().Main().SetStatus(Version::LegalNotice());
  try {
    if (!GetAnProfileId(clip)) {
      DataRows.clear();
      return;
    }
    const QString testId = pKey;
    // Removes the whole line even where the sentence is only part of it; the clean-up's own test
    // catches only a line that equals it.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
      if (Has(lines[i], QStringLiteral("This match is connected to this test's DNA connected tree.")))
        lines.removeAt(i);
    if (DataType == 1) AncestryMatchList(testId);
    else if (DataType == 2) AncestrySharedMatches(testId);
  } catch (const PasteFailure& failure) {
    ErrMsg(failure.Message, QString());
  }
}

// Names and amounts come from the page's text, keys from the links in its HTML. The two lists are
// joined by position alone, so they must have the same order and length.
void WebPaste::AncestryMatchList(const QString& testId) {
  CleanUpAnLines4Relatives();
  DataRows.clear();
  Relatives.clear();

  QStringList pieces = SplitCI(html, testId + QStringLiteral("/compare/"));
  if (pieces.size() < 2) {
    ErrMsg(QStringLiteral("Invalid clipboard data"), QString());
    ErrDisplayed = true;
    return;
  }
  QStringList keys;
  // Piece 0 is what precedes the first link. Links to one match follow each other, so only
  // neighbouring repeats collapse: A A B B gives A B.
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const QString key = pieces[i].left(36).toUpper();
    if (keys.isEmpty() || key != keys.last()) keys << key;
  }
  if (lines.size() < 5) {
    ErrMsg(QStringLiteral("No relative data found"), QString());
    ErrDisplayed = true;
    return;
  }

  std::shared_ptr<Relative> record;
  // A side label opens a record with the name above it, and the amount line below fills and stores
  // it: "Jane Roe", "Paternal side", "850 cM | 12%" gives Jane Roe, side P, 850. The walk starts
  // at 1 because it reads the line above.
  for (qsizetype j = 1; j < lines.size(); ++j) {
    const QString cur = lines[j].trimmed();
    if (Eq(cur, QStringLiteral("Items per page"))) break;
    const QString above = lines[j - 1].trimmed();
    const QString below = LineAt(lines, j + 1).trimmed();
    if (Eq(cur, QStringLiteral("Common ancestor"))) continue;
    if (Ends(cur, QStringLiteral("side")) || Eq(cur, QStringLiteral("Unassigned")) ||
        Eq(cur, QStringLiteral("Both sides"))) {
      record = std::make_shared<Relative>();
      record->RelativeName = above;
      record->Side = cur.left(1);
    }
    if (Has(cur, QStringLiteral("cM | "))) {
      if (!record) throw PasteFailure{QStringLiteral("Invalid clipboard data")};
      const QString first = SplitCI(cur, QStringLiteral(" | ")).first();
      record->TotalCMS = static_cast<double>(Utilities::toInt(WebPasteText::RemoveFirst(first, QStringLiteral(" cM"))));
      if (Eq(below, QStringLiteral("Common ancestor"))) record->Hint = true;
      record->DataSource = SourceId;
      record->ProfileId = PasteProfileId(PasteProfile);
      record->ProfileKey = testId;
      Relatives.push_back(record);
    }
  }

  if (Relatives.empty()) {
    App().Main().SetStatus(QStringLiteral("Invalid clipboard data"));
    return;
  }
  // This first link leads to no match, and keeping it would shift each key to the next person.
  if (!keys.isEmpty() && Has(keys.first(), QStringLiteral("TRAITS"))) keys.removeFirst();
  // With unequal counts some key would land on the wrong name, so the whole list is refused.
  if (keys.size() != static_cast<qsizetype>(Relatives.size())) {
    ErrMsg(QStringLiteral("Invalid clipboard data "), QString());
    ErrDisplayed = true;
    return;
  }
  for (size_t i = 0; i < Relatives.size(); ++i) Relatives[i]->PrimaryKey = keys[static_cast<qsizetype>(i)];
  DisplayRelativeList();
}

// Fills two lists. myICWs starts with the profile against the compared match, followed by the
// profile against each shared match; ICWs holds the compared match against each shared match. So
// ICWs[n] and myICWs[n + 1] are about the same person.
void WebPaste::AncestrySharedMatches(const QString& testId) {
  CleanUpAnLines4ICWs();
  DataRows.clear();
  ICWs.clear();
  myICWs.clear();
  auto head = std::make_shared<Match>();

  const QStringList pieces = SplitCI(html, QStringLiteral("/with/"));
  if (pieces.size() < 2) {
    ErrMsg(QStringLiteral("Invalid clipboard data"), QString());
    ErrDisplayed = true;
    return;
  }
  QStringList keys;
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const QString key = pieces[i].left(36);
    // Skips a key equal to the first one or to the one just before: A A B A C gives A B C.
    if (keys.isEmpty() || (key != keys.first() && key != keys.last())) keys << key;
  }

  const qint64 own = Profile::RelativeIdOf(PasteProfile);
  qsizetype start = 0;
  qint64 comparedId = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (Has(lines[i], QStringLiteral("Items per page"))) {
      ErrMsg(QStringLiteral("Relative name not found"), QString());
      ErrDisplayed = true;
      return;
    }
    if (!lines[i].contains(QStringLiteral(" and"), Qt::CaseInsensitive)) continue;
    start = i;
    QString headLine = lines[i];
    // Only the first " and" becomes the separator, so "You and Ann and Bo" keeps "Ann and Bo"
    // together as the name.
    headLine.replace(headLine.indexOf(QStringLiteral(" and"), 0, Qt::CaseInsensitive), 4, QStringLiteral("~"));
    QString name;
    const QStringList parts = headLine.split(QLatin1Char('~'));
    if (parts.size() >= 2) name = parts.last();
    if (name.trimmed().isEmpty()) name = QStringLiteral("Blank Name");
    if (lines.size() - 1 < i + 2) break;
    QString side;
    qint64 segments = 0;
    double cms = 0.0;
    for (qsizetype l = i + 1; l < lines.size(); ++l) {
      const QString& line = lines[l];
      if (Eq(line, QStringLiteral("Shared match:"))) {
        start = l + 1;
        break;
      }
      if (Ends(line, QStringLiteral(" side")) || Ends(line, QStringLiteral(" sides"))) side = line.left(1);
      if (Ends(line, QStringLiteral(" segments"))) {
        const QStringList words = line.split(QLatin1Char(' '));
        // Counted from the end of the line: "850 cM across 30 segments" has 30 as the second word
        // from the end and 850 as the fifth.
        if (words.size() < 5) throw PasteFailure{QStringLiteral("Invalid clipboard data")};
        segments = Utilities::toInt(words[words.size() - 2]);
        cms = WebPasteText::LeadingNumber(words[words.size() - 5]);
      }
    }
    // Only maternal and paternal count for the compared match; "Both sides" would leave B and is
    // blanked.
    if (!Eq(side, QStringLiteral("M")) && !Eq(side, QStringLiteral("P"))) side.clear();
    auto& rd = *head->RelativeData;
    rd.PrimaryKey = rKey.toUpper();
    rd.RelativeName = name;
    rd.TotalSegments = segments;
    rd.TotalCMS = cms;
    rd.Side = side;
    rd.DataSource = SourceId;
    {
      // The relative and its status date are stored together. The block ends the transaction
      // before the message below can open, and the stored relative stays even if the list further
      // down is refused.
      Transaction transaction(*Db());
      comparedId = rd.AddRelativeToDatabase(PasteProfile, false);
      if (comparedId != -1) RelativeMethods::SetRelativeField(comparedId, QStringLiteral("StatusDate"), Today(), -1);
      transaction.Commit();
    }
    if (comparedId == -1) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Cannot load data for a merged relative"), QString());
      ErrDisplayed = true;
      return;
    }
    head->MatchId1 = testId;
    head->MatchId2 = rKey;
    head->NumSegments = segments;
    head->cMS = cms;
    head->ProfileSide = side;
    head->MatchSource = SourceId;
    head->RelativeId1 = own;
    head->RelativeId2 = comparedId;
    myICWs.push_back(head);
    break;
  }

  // Without a head line the walk would read above the first line.
  if (start == 0) throw PasteFailure{QStringLiteral("Invalid clipboard data")};
  auto pair = std::make_shared<Match>();
  bool inPair = false;
  QString sharedName;
  // Each shared match shows two amounts. The first is with the profile and goes to myICWs, the
  // second is with the compared match and goes to ICWs; inPair tells which is due. "Jane Roe",
  // "120 cM", "Paternal side", "45 cM" gives 120 with side P, then 45 with the same name and side.
  for (qsizetype c = start; c < lines.size(); ++c) {
    lines[c] = lines[c].trimmed();
    if (Eq(lines[c], QStringLiteral("Items per page"))) break;
    const QString cur = lines[c];
    const QString above = lines[c - 1];
    const QString below = LineAt(lines, c + 1);
    auto cmOf = [](QString text) {
      text.remove(QLatin1Char(','));
      return static_cast<double>(Utilities::toInt(WebPasteText::RemoveFirst(text, QStringLiteral(" cM"))));
    };
    if (!inPair) {
      PasteProfileId(PasteProfile);
      pair->RelativeId1 = own;
      pair->MatchSource = SourceId;
      pair->RelativeData->DataSource = SourceId;
      // The name has to be remembered here: at the amount line the line above is this label. Hint
      // then keeps the label from replacing the name.
      if (cur.toLower() == QLatin1String("common ancestor")) {
        sharedName = above;
        pair->RelativeData->Hint = true;
      }
      if (Ends(cur, QStringLiteral(" cM"))) {
        // An amount directly above belongs to the previous match, so this one has no name on the
        // page.
        if (Ends(above, QStringLiteral(" cM"))) sharedName = QStringLiteral("Blank Name");
        else if (!pair->RelativeData->Hint) sharedName = above;
        pair->RelativeData->RelativeName = sharedName;
        pair->cMS = cmOf(cur);
        pair->ProfileSide = below.left(1);
        pair->RelativeData->Side = below.left(1);
        myICWs.push_back(pair);
        inPair = true;
      }
    } else if (Ends(cur, QStringLiteral(" cM"))) {
      auto m = std::make_shared<Match>();
      m->RelativeId1 = comparedId;
      m->MatchSource = SourceId;
      m->RelativeData->RelativeName = sharedName;
      m->RelativeData->DataSource = SourceId;
      m->cMS = cmOf(cur);
      m->ProfileSide = pair->ProfileSide;
      ICWs.push_back(m);
      pair = std::make_shared<Match>();
      inPair = false;
    }
  }

  // Twenty shared matches need 20 keys, 21 entries in myICWs and 20 in ICWs. A match whose second
  // amount is absent also fails here.
  if (keys.size() + 1 != static_cast<qsizetype>(myICWs.size()) || keys.size() != static_cast<qsizetype>(ICWs.size())) {
    ErrMsg(QStringLiteral("Invalid clipboard data"), QString());
    ErrDisplayed = true;
    return;
  }
  for (size_t l = 1; l < myICWs.size(); ++l) myICWs[l]->RelativeData->PrimaryKey = keys[static_cast<qsizetype>(l - 1)];
  for (size_t l = 0; l < ICWs.size(); ++l) {
    Match& m = *ICWs[l];
    const QString& key = keys[static_cast<qsizetype>(l)];
    m.MatchId1 = rKey.toUpper();
    m.MatchId2 = key;
    m.RelativeId2 = RelativeMethods::ToRelativeId(key, -1);
    // The last note that applies stands: Hint replaces Merged, and Merged replaces New.
    if (m.RelativeId2 == -1) m.ImportNote = QStringLiteral("New");
    if (!RelativeMethods::isPrimaryKey(m.MatchId2, SourceId)) m.ImportNote = QStringLiteral("Merged");
    if (myICWs[l + 1]->RelativeData->Hint) m.ImportNote = QStringLiteral("Hint");
    m.RelativeData->PrimaryKey = key;
  }

  DataRows.clear();
  // Every pair starts at the compared match: its stored name is read once.
  const QString comparedName = RelativeMethods::ToRelativeField(comparedId, QStringLiteral("RelativeName"));
  for (const auto& m : ICWs) {
    // The compared match paired with itself gets no row, though it stays in ICWs. Case is ignored
    // because MatchId1 is in upper case while the keys keep the page's case.
    if (Eq(m->MatchId1, m->MatchId2)) continue;
    PasteRow row;
    row.Cells = {m->MatchId1, m->MatchId2, m->ProfileSide, WebPasteText::FormatOneDecimal(m->cMS),
                 QString(),   QString(),   m->ImportNote};
    row.Tag = comparedId;
    row.Tip0 = comparedName;
    row.Tip1 = m->RelativeData->RelativeName;
    DataRows.push_back(std::move(row));
  }
}
