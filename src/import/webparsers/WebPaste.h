#pragma once
// The copy/paste web data page without its widgets: what a paste leaves
// (page state, the rows of the two result lists, the copied text shown),
// the error report, the relative rows with their marks, and the three
// savings. The page holds one WebPaste and mirrors its rows and flags into
// its controls; tests and fuzzers drive it directly.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "model/Match.h"
#include "model/Relative.h"

// What the clipboard holds for a paste. Html is the "HTML Format" text: a
// header of "name:value" lines ended by CRLF (with "SourceURL:" when the
// page address is known), then the page's HTML. Text is the plain text with
// CRLF line ends.
struct ClipboardData {
  QString Html;
  QString Text;
  bool HasHtml = false;
};

namespace WebPasteText {
// Larger copies are refused instead of parsed for minutes.
constexpr qsizetype kMaxClipboardChars = 64 * 1024 * 1024;
// The "HTML Format" form built from a page's HTML and, when known, its address.
QString ToHtmlFormat(const QString& html, const QString& sourceUrl);
// CR LF for every line end (lone CR or LF included).
QString ToCrLf(const QString& text);
// Every run of blanks (the space character) becomes one blank.
QString CollapseBlanks(const QString& text);
// The non-breaking spaces a browser copies (U+00A0, U+202F) as blanks.
QString ReadBlanks(const QString& text);
// The lines of a copied page as every parser reads them: cut at any line end
// (CR LF, CR or LF), non-breaking spaces read as blanks, and every line that
// is empty or only white space dropped, so that a copy with a blank line
// between its lines reads as the plain copy. Lines are not trimmed: tabs
// at their ends are table cells.
QStringList PageLines(const QString& text);
// The "#.0" pattern: one decimal, no grouping, no leading zero before the point.
QString FormatOneDecimal(double value);
// The decimal number at the start of a text in the user's locale; 0 when none.
double LeadingNumber(const QString& text);
// The first occurrence of part removed, letter case ignored.
QString RemoveFirst(const QString& text, const QString& part);
// The text cut at every occurrence of marker, letter case ignored.
QStringList SplitAt(const QString& text, const QString& marker);
// The line at i; a page cut short ends the parse with "Invalid clipboard data".
const QString& LineAt(const QStringList& lines, qsizetype i);
// "#,#.0" (decimals 1) or "#,#" (decimals 0): digits grouped, and for one
// decimal no leading zero before the point.
QString FormatGrouped(double value, int decimals);

// One transaction around a save or the stores of a parse. It commits also
// when the work ends early: each store reports its own errors, and what was
// stored before stays, as it would without the transaction.
class CommitScope {
 public:
  CommitScope();
  ~CommitScope();
  CommitScope(const CommitScope&) = delete;
  CommitScope& operator=(const CommitScope&) = delete;

 private:
  bool active_ = false;
};
// The lookups a walk repeats for every card, each statement prepared once
// per walk; the answers are those of RelativeMethods::ToRelativeId (any
// source), ToRelativeField (the name) and SetRelativeField (the status date).
class WalkLookups {
 public:
  qint64 RelativeId(const QString& key);
  QString RelativeName(qint64 relativeId);
  void SetStatusDate(qint64 relativeId, const QString& date);

 private:
  Statement byKey_;
  Statement name_;
  Statement statusDate_;
};
}  // namespace WebPasteText

// One row of a result list: its cells, its tag (a relative id or -1) and the
// tooltips of its first two cells.
struct PasteRow {
  QStringList Cells;
  qint64 Tag = -1;
  QString Tip0;
  QString Tip1;
};

// Raised inside a parser where the copied page ends early; reported as the
// parser's own failure text.
struct PasteFailure {
  QString Message;
};

class WebPaste {
 public:
  // ---- Page state
  int DataType = 0;
  bool ErrDisplayed = false;
  QString html;
  std::vector<MatchPtr> ICWs;
  bool isProfileId = false;
  QStringList lines;
  std::vector<MatchPtr> myICWs;
  QString pKey;
  std::vector<std::shared_ptr<Relative>> Relatives;
  QString rKey;
  QString rKey4ICW;
  qint64 SourceId = -1;
  // The profile the page shows; what is pasted is stored for it.
  std::shared_ptr<Profile> PasteProfile;

  // ---- What the page shows
  std::vector<PasteRow> DataRows;     // the relative result list
  std::vector<PasteRow> SegmentRows;  // the segment result list
  QString WebData;                    // the copied data, shown as plain text
  // Set whenever the error report disabled the three Add/Update buttons;
  // the page reads and resets it after each call.
  bool UpdateButtonsDisabled = false;

  // The short name of the chosen source ("An", "23", ...), empty for none.
  QString ShortName() const;

  // The error report: the "Copy/Paste Error:  " box unless a message about
  // this paste was shown already; then the relative rows are emptied, the
  // flag cleared and the Add/Update buttons disabled.
  void ErrMsg(const QString& message, const QString& hint);
  // The text of that box, lines joined by CR LF.
  static QString ErrMsgText(const QString& message, const QString& hint);

  // The paste of one kind (1 relatives, 2 shared matches, 3 segments) from
  // the clipboard value: false when refused before any parser ran ("Select
  // Source First"). Afterwards the shown list's rows tell success; on an
  // empty list the error report has run.
  bool Paste(int dataType, const ClipboardData& clip);
  // The rows of the list that a paste of this kind shows.
  std::vector<PasteRow>& ShownRows() { return DataType == 3 ? SegmentRows : DataRows; }

  // The relative rows from Relatives, marked "New", "Merged" or "Hint".
  void DisplayRelativeList();

  // ---- The parsers
  // False when the identification showed a failure; fills pKey and rKey.
  bool GetAnProfileId(const ClipboardData& clip);
  void CleanUpAnLines4Relatives();
  void CleanUpAnLines4ICWs();
  void PasteAnData(const ClipboardData& clip);
  void Paste23Data(const ClipboardData& clip);
  void PasteFTData(const ClipboardData& clip);
  void PasteGMData(const ClipboardData& clip);
  void PasteMHData(const ClipboardData& clip);
  // The MyHeritage key pair of the page for this DataType: the profile key,
  // "~" and the match key. Refreshes html, lines and WebData.
  QString GetMHProfileKey(const ClipboardData& clip);
  // Reads a GEDmatch comparison heading: false after its error was shown.
  // Stores the kits not known at this source and links them to profiles.
  bool SaveGMKitRelatives(const QString& heading);

  // ---- Savings. Guard: wrong kind (the guard text is in the status line,
  // the button stays enabled). Empty: nothing to store. Done: stored, counts
  // in the status line, the list's rows and WebData emptied.
  enum class Saved { Guard, Empty, Done };
  Saved UpdateRelatives();
  Saved UpdateSegments();
  Saved UpdateICWs();
  // Links the relative to the profile unless they are linked; false when
  // the row could not be added (the database error is reported).
  bool SaveP2R(qint64 profileId, qint64 relativeId);

  // ---- Resets (the page's ClearList and profile change use them)
  void Clear();

 private:
  void AncestryMatchList(const QString& testId);
  void AncestrySharedMatches(const QString& testId);
  void TwentyThreeRelatives(const QStringList& work);
  void TwentyThreeShared(const QStringList& work);
  void FtMatchList(const QStringList& work, const QString& page);
  void FtInCommonWith(const QStringList& work, const QString& page, const QStringList& withCommas);
  void FtChromosomeTable(const QStringList& work, const QString& page);
  void GmOneToOne(const QStringList& work);
  void GmOneToMany(const QStringList& work);
  void MhMatchList(QStringList work);
  void MhSegments(QStringList work, const QString& profileKey, const QString& matchKey);
  void MhSharedMatches(QStringList work, const QString& profileKey, const QString& matchKey);
  // The segment list's rows from ICWs, each with its note worked out afresh.
  void ListSegments(bool belowMinimumNote, bool gedmatchCells);
  // The error report for a refusal the parser states itself: one box.
  void Refuse(const QString& message, const QString& hint);
};

namespace WebPasteHosts {
// The address of the 23andMe profile pages up to and including "/profile/":
// the application setting "Web/Profile23Host" (default the company's host).
QString Profile23Prefix();
// The MyHeritage site address: the application setting "Web/MyHeritageSite"
// (default the company's site), without a trailing "/".
QString MyHeritageSite();
}  // namespace WebPasteHosts
