// The confirmation and research documents: the report sections as text
// appended to a document, and the storage of both kinds of document.

#include "model/ConfirmationData.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

#include "common/FileMethods.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "common/TextUtilities.h"
#include "core/IdChunks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"
#include "model/Match.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace SD = StyledDocument;

namespace ConfirmationData {

namespace {

// Qt places a new cursor at the start of the document, with nothing selected.
QTextCursor CursorOf(QTextDocument& doc) { return QTextCursor(&doc); }

void BoldAndCenter(QTextDocument& doc, bool underline) {
  QTextCursor c = CursorOf(doc);
  ReportFormat::BoldAndCenter(c, underline);
}

// A heading followed by an empty line: the heading is formatted, not the
// empty line after it.
void FormatHeadingBeforeLast(QTextDocument& doc, bool bold, bool italic, bool underline) {
  // Paragraphs are numbered from 0, so with a count of 5 the heading is paragraph 3 and the empty
  // line paragraph 4. The text appended just before must end in two line feeds, or another line
  // gets the format.
  const int n = SD::ParagraphCount(doc);
  if (n < 2) return;
  SD::SetAlignment(doc, n - 2, QStringLiteral("C"));
  SD::SwitchOn(doc, SD::Paragraph(doc, n - 2), bold, italic, underline);
}

// Returns false in every case, so a bool method can return the call itself. The savers put it
// before a comma and return their untouched result, which still holds ok false and id -1.
bool ReportFailure(const QString& context) {
  FileMethods::myDatabaseException(context, Db()->LastError(), false);
  return false;
}

// Reads the row the set stands on and doesn't move it, so the query must select all five columns.
Entry EntryFrom(const RowSet& rs) {
  Entry e;
  e.seq = rs.Column(QStringLiteral("Seq")).IntegerValue();
  e.name = rs.Column(QStringLiteral("Name")).StringValue();
  e.group = rs.Column(QStringLiteral("GroupName")).StringValue();
  e.born = rs.Column(QStringLiteral("BirthYear")).IntegerValue();
  e.died = rs.Column(QStringLiteral("DeathYear")).IntegerValue();
  return e;
}

// The relative's entries by number, read once; the first of a number wins.
QHash<qint64, Entry> Entries(qint64 relativeId) {
  // The order by Seq, then Id, makes the lowest Id win for a repeated number, the same choice
  // ReadEntry makes.
  QHash<qint64, Entry> out;
  RowSetPtr rs =
      GetData(QStringLiteral("Select Seq, Name, GroupName, BirthYear, DeathYear from Ahnentafels where RelativeId = ? "
                             "order by Seq, Id"),
              {relativeId});
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    Entry e = EntryFrom(*rs);
    // QHash::insert replaces an existing value, so without this test the last row of a number
    // would win.
    if (!out.contains(e.seq)) out.insert(e.seq, e);
  }
  return out;
}

// FormatLine for every generation below seq down to the relative's parent.
void LineOfDescent(QTextDocument& doc, const QHash<qint64, Entry>& entries, qint64 seq) {
  // Halving an ahnentafel number gives the child's number. From 13 this writes 6 and 3 and stops
  // at 1. The entry seq itself is not written, so callers call FormatLine for it first; a seq of 1
  // or less writes nothing.
  for (qint64 c = seq; c > 1;) {
    c /= 2;
    if (c == 1) break;
    const auto it = entries.constFind(c);
    // A missing generation ends the line here; later ones are not written even when they are
    // stored.
    if (it == entries.constEnd()) break;
    FormatLine(doc, *it);
  }
}

}  // namespace

// ----------------------------------------------------------- report texts

bool ReadEntry(qint64 relativeId, qint64 seq, Entry& out) {
  // When a number is stored twice, the lowest Id is taken.
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ? order by Id limit 1"),
              {relativeId, seq});
  // out keeps its old content when no row comes back.
  if (!rs) return false;
  out = EntryFrom(*rs);
  return true;
}

void FormatLine(QTextDocument& doc, const Entry& e) {
  // Years are written as plain numbers, so an entry whose born is 1820 and died is 0 ends in
  // "(1820-0)".
  SD::Append(doc, QStringLiteral("\t\t%1 (%2-%3) \n").arg(Utilities::ToPrivatizedName(e.name)).arg(e.born).arg(e.died));
}

void AddNarrativeTitle(QTextDocument& doc, const QString& title, const QString& ancestor) {
  // Each line is formatted right after it is appended, while it is still the newest text, because
  // BoldAndCenter is given no paragraph number.
  for (const QString& line : {title, ancestor, QStringLiteral("DNA Confirmation")}) {
    SD::Append(doc, line + QLatin1Char('\n'));
    BoldAndCenter(doc, false);
  }
  SD::Append(doc, QStringLiteral("\n"));
}

void AddProfileAncestors(const std::shared_ptr<Profile>& p, QTextDocument& doc, const QString& group) {
  if (!p) return;
  // A group can stand on several entries; the one with the smallest number, nearest to the
  // profile, is used.
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) "
                             "order by Seq, Id limit 1"),
              {p->RelativeId, group});
  if (!rs) return;
  const Entry found = EntryFrom(*rs);
  // The whole ahnentafel is read once, so the parents and the line of descent below need no
  // further queries.
  const QHash<qint64, Entry> entries = Entries(p->RelativeId);
  const qint64 s = found.seq;
  QString husband, wife;
  // At the bound, 2^62 - 1, the mother's number 2 * s + 1 is exactly the largest qint64; one step
  // higher would overflow. Outside the range both names stay empty.
  if (s >= 1 && s <= kMaxParent) {
    // The couple are the parents of the entry found: for s = 5 they are 10 and 11. A number
    // without an entry yields a default Entry, hence an empty name.
    husband = entries.value(2 * s).name;
    wife = entries.value(2 * s + 1).name;
  }
  SD::Append(doc, Utilities::ToInitialsLastName(p->ProfileName) + QLatin1Char('\t') + husband + QStringLiteral(" m. ") +
                      wife + QLatin1Char('\n'));
  // The found entry comes first and its descendants after it: for s = 5 the lines are 5 and 2.
  FormatLine(doc, found);
  LineOfDescent(doc, entries, s);
  SD::Append(doc, QStringLiteral("\n"));
}

void AddCommentsSection(QTextDocument& doc) {
  // The leading line feed sets the heading off from the text before it, which may not end in an
  // empty line.
  SD::Append(doc, QStringLiteral("\nComments\n"));
  BoldAndCenter(doc, true);
}

void AddSelectedRelatives(const std::shared_ptr<Profile>& p, QTextDocument& doc, bool familyMode, const QString& group,
                          const std::vector<SelectedRow>& rows) {
  SD::Append(doc, (familyMode ? QStringLiteral("Family Group Relatives Mutually ICW Each Other")
                              : QStringLiteral("Triangulated Relatives")) +
                      QLatin1Char('\n'));
  BoldAndCenter(doc, true);
  SD::Append(doc, QStringLiteral("\n"));
  AddProfileAncestors(p, doc, group);
  for (const SelectedRow& row : rows) {
    // Cell 0 is the name and cell 1 the group. QStringList::value gives an empty string for a cell
    // the row lacks.
    SD::Append(doc, Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t') +
                        RelativeMethods::ToRelativeNote(p, row.id) + QLatin1Char('\n'));
    // The page's group exactly as held, then the row's group in any case.
    RowSetPtr rs = GetData(
        QStringLiteral("Select * from Ahnentafels where RelativeId = ? and GroupName = ? order by Seq, Id limit 1"),
        {row.id, group});
    // The fallback runs only when the exact match found nothing, so an entry of the page's own
    // group takes precedence over the row's group.
    if (!rs)
      rs = GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = "
                                  "lower(?) order by Seq, Id limit 1"),
                   {row.id, row.cells.value(1)});
    // A relative with neither group keeps its name and note line, but gets no descent and no empty
    // line after it.
    if (!rs) continue;
    const Entry e = EntryFrom(*rs);
    FormatLine(doc, e);
    // These are the relative's own entries, not the profile's: numbers count from each person
    // separately and must not be mixed.
    LineOfDescent(doc, Entries(row.id), e.seq);
    SD::Append(doc, QStringLiteral("\n"));
  }
  SD::Append(doc, QStringLiteral("\n"));
}

namespace {

// SetReportTabStops finds the tables by comparing whole lines with this text. If it changes,
// tables in reports stored with the old heading are no longer recognised and lose their stops. The
// doubled tabs make ten tab-separated items, eight of them not empty.
const QLatin1String kSegmentHeading("Name\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments");

// The width of every tab-separated item of a paragraph, in the fonts its
// text is set in.
std::vector<qreal> ItemWidths(const QTextBlock& block, const QFont& base) {
  // One item exists from the start, so back() is valid and an empty paragraph gives a single width
  // of 0.
  std::vector<qreal> widths(1, 0.0);
  // A fragment is a run of text in one character format, so an item that is partly bold spans
  // several fragments. Its widths are added up, and only a tab starts a new item.
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    // resolve fills whatever the fragment's format leaves unset from the base font.
    const QFontMetricsF metrics(fragment.charFormat().font().resolve(base));
    const QStringList parts = fragment.text().split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      if (i > 0) widths.push_back(0.0);
      widths.back() += metrics.horizontalAdvance(parts[i]);
    }
  }
  return widths;
}

void SetTabs(const QTextBlock& block, const QList<QTextOption::Tab>& tabs) {
  // Equal stops are left alone, so running the layout again makes no needless edit to the
  // document.
  if (block.blockFormat().tabPositions() == tabs) return;
  QTextBlockFormat format;
  format.setTabPositions(tabs);
  // Merging changes the tab stops only; alignment and the other block properties stay as they are.
  QTextCursor(block).mergeBlockFormat(format);
}

// Each column is as wide as its widest item, heading or value, plus a gap.
// The heading has two tabs after "Name" and after "Group" and a row one, so
// the heading gets a stop just past each of those two headings as well.
void LayOutSegmentTable(const QTextBlock& heading, const std::vector<QTextBlock>& rows, const QFont& base) {
  const qreal gap = QFontMetricsF(base).averageCharWidth() * 1.5;
  const QStringList headings = heading.text().split(QLatin1Char('\t'));
  const std::vector<qreal> headingWidths = ItemWidths(heading, base);
  std::vector<qreal> widths;
  // Only headings with text count as columns, which drops the empty items between doubled tabs.
  // From here an index into widths is a column number that fits the row items as well.
  for (qsizetype i = 0; i < headings.size(); ++i)
    if (!headings[i].isEmpty()) widths.push_back(headingWidths[static_cast<size_t>(i)]);
  for (const QTextBlock& row : rows) {
    const std::vector<qreal> items = ItemWidths(row, base);
    // A row from AddSelectedSegments ends in a tab and so has nine items for eight columns; the
    // smaller size leaves out the empty last one and also copes with shorter rows.
    for (size_t c = 0; c < std::min(items.size(), widths.size()); ++c) widths[c] = std::max(widths[c], items[c]);
  }
  std::vector<qreal> x(widths.size(), 0.0);
  // Widths of 50, 30 and 20 with a gap of 6 put the columns at 0, 56 and 92.
  for (size_t c = 1; c < x.size(); ++c) x[c] = x[c - 1] + widths[c - 1] + gap;

  QList<QTextOption::Tab> headingTabs;
  size_t column = 0;
  qreal end = headingWidths.front();  // where the last heading's text ends
  for (qsizetype i = 1; i < headings.size(); ++i) {
    if (headings[i].isEmpty()) {
      // The first of two tabs needs a stop of its own, or the second would run on to the column
      // after the next. With "Name" 30 wide in a column of 50 and a gap of 6, the tabs stop at 33
      // and 56. Half a gap past the heading's text is still before the next column, since a column
      // is at least as wide as its heading.
      headingTabs << QTextOption::Tab(end + gap / 2, QTextOption::LeftTab);
      continue;
    }
    ++column;
    headingTabs << QTextOption::Tab(x[column], QTextOption::LeftTab);
    end = x[column] + headingWidths[static_cast<size_t>(i)];
  }
  QList<QTextOption::Tab> rowTabs;
  // The first column starts at the margin and needs no stop, so eight columns give seven stops.
  for (size_t c = 1; c < x.size(); ++c) rowTabs << QTextOption::Tab(x[c], QTextOption::LeftTab);
  SetTabs(heading, headingTabs);
  for (const QTextBlock& row : rows) SetTabs(row, rowTabs);
}

}  // namespace

void AddSelectedSegments(QTextDocument& doc, const std::vector<SelectedRow>& rows) {
  SD::Append(doc, QStringLiteral("Triangulated DNA Segments\n"));
  BoldAndCenter(doc, true);
  // The heading gets no line feed of its own; each row brings one in front. The heading is
  // therefore still the last line when Boldit runs.
  SD::Append(doc, QStringLiteral("\n") + kSegmentHeading);
  QTextCursor c = CursorOf(doc);
  ReportFormat::Boldit(c);
  for (const SelectedRow& row : rows) {
    QString line = QStringLiteral("\n") + Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t');
    // A missing cell still gets its tab, so later values stay in their columns, and even an empty
    // row contains the tabs by which SetReportTabStops knows it.
    for (int col = 1; col <= 7; ++col) line += row.cells.value(col) + QLatin1Char('\t');
    SD::Append(doc, line);
  }
  SD::Append(doc, QStringLiteral("\n"));
  // This has to follow the last row, because the widest value of any row sets the column
  // positions.
  SetReportTabStops(doc);
}

void SetReportTabStops(QTextDocument& doc) {
  // A table is its heading and the lines with tabs right below it; every
  // other line keeps the text area's default stops.
  for (QTextBlock b = doc.begin(); b.isValid();) {
    if (b.text() != kSegmentHeading) {
      // An empty list also removes stops that an earlier layout left on a line that is no longer
      // part of a table.
      SetTabs(b, {});
      b = b.next();
      continue;
    }
    std::vector<QTextBlock> rows;
    QTextBlock next = b.next();
    // The first line without a tab ends the table. That is why text after a table needs a line of
    // its own, as the line feed appended after the last row gives it.
    for (; next.isValid() && next.text().contains(QLatin1Char('\t')); next = next.next()) rows.push_back(next);
    LayOutSegmentTable(b, rows, doc.defaultFont());
    // Goes on with the line that ended the table, so that line gets its default stops too.
    b = next;
  }
}

void AddRelativeList(const std::shared_ptr<Profile>& p, QTextDocument& doc, const std::vector<SelectedRow>& rows) {
  // The two line feeds at the end are what FormatHeadingBeforeLast counts on to find the heading.
  SD::Append(doc, QStringLiteral("\nMRCA Relative List\n\n"));
  FormatHeadingBeforeLast(doc, true, false, true);
  for (const SelectedRow& row : rows) {
    SD::Append(doc, Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t') +
                        RelativeMethods::ToRelativeNote(p, row.id) + QLatin1Char('\n'));
    SD::SetAlignment(doc, SD::ParagraphCount(doc), QStringLiteral("L"));
  }
  SD::Append(doc, QStringLiteral("\n"));
}

// The format follows the system's locale, so the same moment reads differently on different
// machines. It is text for the reader, not a value to parse back.
QString SignatureTime(const QDateTime& now) { return QLocale::system().toString(now, QLocale::ShortFormat); }

void AddSignature(QTextCursor& cursor, const QString& name, const QDateTime& now) {
  // The cursor must belong to a document, since the document is taken from it without a test.
  QTextDocument& doc = *cursor.document();
  ReportFormat::SetAppend(cursor);
  SD::Append(doc, QStringLiteral("\n"));
  SD::Append(doc, name + QLatin1Char('\n'));
  SD::SetAlignment(doc, SD::ParagraphCount(doc), QStringLiteral("R"));
  SD::Append(doc, SignatureTime(now) + QLatin1Char('\n'));
  SD::SetAlignment(doc, SD::ParagraphCount(doc), QStringLiteral("R"));
}

// ------------------------------------------------------ report storage

void ReformatNarrative(QTextDocument& doc, const QString& text) {
  // A text that ends in "~" splits into one more, empty item and so gains an empty line at the
  // end.
  const QStringList lines = text.split(QLatin1Char('~'));
  // A line that begins with start gets the format of kind. Kind 0 differs from kind 1 only in
  // being underlined as well.
  struct Rule {
    const char* start;
    int kind;  // 0 heading, 1 bold and centred, 2 bold
  };
  static const Rule kRules[] = {{"Family Group ICW Relatives", 0},
                                {"Family Group Relatives Mutually ICW Each Other", 0},
                                {"Triangulated Relatives", 0},
                                {"Triangulated DNA Segments", 0},
                                {"Name", 2},
                                {"Comments", 0},
                                {"DNA Confirmation", 1}};
  for (int i = 0; i < lines.size(); ++i) {
    SD::Append(doc, lines[i] + QLatin1Char('\n'));
    // The first two lines are the title and the ancestor. They are formatted together once the
    // second is in place, when the range from 0 to the end covers just these two. The rules apply
    // from the third line on, so an ancestor whose name begins like a heading is not mistaken for
    // one.
    if (i == 1) {
      SD::SwitchOn(doc, {0, SD::EndPosition(doc)}, true, false, false);
      SD::SetAlignment(doc, 0, QStringLiteral("C"));
      SD::SetAlignment(doc, 1, QStringLiteral("C"));
    } else if (i >= 2) {
      for (const Rule& r : kRules) {
        if (!Utilities::StartsWith(lines[i], QLatin1String(r.start))) continue;
        if (r.kind == 2) {
          QTextCursor c = CursorOf(doc);
          ReportFormat::Boldit(c);
        } else {
          BoldAndCenter(doc, r.kind == 0);
        }
      }
    }
  }
}

qint64 LoadNarrative(const std::shared_ptr<Profile>& p, QTextDocument& doc, const QString& group, const QString& title,
                     const QString& ancestor) {
  // Cleared before the lookup, so nothing of the document shown before remains even when no report
  // is found.
  doc.clear();
  RowSetPtr report;
  if (p) {
    // An ancestor without a group has no pointer of its own: its document goes by number.
    RowSetPtr pointer =
        group.trimmed().isEmpty()
            ? nullptr
            : GetData(
                  QStringLiteral("Select NarrativeKey from DocumentPointers where ProfileId = ? and lower(GroupName) = "
                                 "lower(?) order by Id limit 1"),
                  {p->Id, group});
    // DeleteNarrative stores -1 for "no report", so a negative key counts as none, like a null
    // one.
    if (pointer && !pointer->ColumnAt(0).IsNull() && pointer->ColumnAt(0).IntegerValue() >= 0)
      report = GetData(QStringLiteral("Select * from Narratives where Id = ?"), {pointer->ColumnAt(0).IntegerValue()});
    // Reached without a pointer and also when the pointer names a row that is gone. Reports with
    // ProfileId -1 belong to no single profile and are accepted here too.
    if (!report)
      report = GetData(QStringLiteral("Select * from Narratives where (ProfileId = -1 or ProfileId = ?) and "
                                      "lower(GroupName) = lower(?) order by Id limit 1"),
                       {p->Id, group});
  }
  if (!report) {
    AddNarrativeTitle(doc, title, ancestor);
    // Handing this -1 to SaveNarrative makes it add a new row.
    return -1;
  }
  const qint64 id = report->Column(QStringLiteral("Id")).IntegerValue();
  // Stores the key just found, so a report reached by group has a pointer next time. The third
  // argument is the research document's key and the fourth the report's; callers give one and pass
  // -1 for the other.
  AhnentafelMethods::UpdateDocumentPointers(p, group, -1, id);
  const QString text = report->Column(QStringLiteral("Narrative")).StringValue();
  const QString alignments = report->Column(QStringLiteral("ColumnAlignments")).StringValue();
  // The alignments column tells the two stored forms apart: filled means RTF, empty means the
  // older plain text. Whatever writes RTF must fill this column too, or the markup would be loaded
  // as plain lines.
  if (!alignments.isEmpty()) {
    Rtf::FromRtf(text, doc);
    // Alignments belong to paragraphs, so the text has to be in the document first.
    SD::NarrativeAlignments::Apply(doc, alignments);
  } else {
    QString plain = text;
    // ReformatNarrative splits at "~", so carriage returns become that mark.
    plain.replace(QChar(13), QLatin1Char('~'));
    ReformatNarrative(doc, plain);
  }
  return id;
}

SaveResult SaveNarrative(const std::shared_ptr<Profile>& p, const QTextDocument& doc, const QString& group,
                         qint64 narrativeId, const QString& context) {
  SaveResult result;
  Database* db = OpenDb();
  if (!p || !db) return result;
  const QString rtf = Rtf::ToRtf(doc);
  const QString alignments = SD::NarrativeAlignments::Encode(doc);
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context), result;
  // The row is looked up again because it may have been deleted since loading; the report is then
  // added as a new row instead of being lost. A negative id skips the query and takes the same
  // path through an empty set.
  RowSetPtr rs = narrativeId >= 0 ? db->Select(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId})
                                  : std::make_shared<RowSet>();
  if (!rs) return ReportFailure(context), result;  // a failed read: no new row
  DatabaseRow row;
  row.Set(QStringLiteral("GroupName"), GroupMethods::toGrpTitleCase(group))
      .Set(QStringLiteral("Narrative"), rtf)
      .Set(QStringLiteral("ColumnAlignments"), alignments);
  qint64 id = -1;
  if (!rs->IsEmpty()) {
    id = rs->ColumnAt(0).IntegerValue();
    if (!db->UpdateRow(QStringLiteral("Narratives"), id, row)) return ReportFailure(context), result;
  } else {
    // Only a new row gets an owner. An update leaves ProfileId alone, so a report stored with -1
    // keeps it.
    row.Set(QStringLiteral("ProfileId"), p->Id);
    id = db->AddRow(QStringLiteral("Narratives"), row);
    if (id < 0) return ReportFailure(context), result;
  }
  // The pointer is written in the same transaction, so a failure here also undoes the report's
  // row.
  if (!AhnentafelMethods::UpdateDocumentPointers(p, group.toLower(), -1, id, false))
    return ReportFailure(context), result;
  if (!t.Commit()) return ReportFailure(context), result;
  // Set only after the commit, so a caller never receives the id of a row that was rolled back.
  result.ok = true;
  result.id = id;
  return result;
}

bool DeleteNarrative(qint64 narrativeId, const QString& context) {
  Database* db = OpenDb();
  if (!db) return false;
  // A negative id is a report that was never stored; there is nothing to remove, which counts as
  // success.
  if (narrativeId < 0) return true;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context);
  RowSetPtr rs = db->Select(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return ReportFailure(context);
  // A report that is already gone counts as deleted. Pointers that still name it do no harm, as
  // LoadNarrative falls back to the group.
  if (rs->IsEmpty()) return true;
  // The pointers of all profiles are cleared, not just the current one's, because a report without
  // an owner can be shared. The first step that fails skips the others and the commit.
  if (!db->Execute(QStringLiteral("Update DocumentPointers set NarrativeKey = -1 where NarrativeKey = ?"),
                   {narrativeId}) ||
      !db->DeleteRow(QStringLiteral("Narratives"), narrativeId) || !t.Commit())
    return ReportFailure(context);
  return true;
}

// ------------------------------------------------- research documents

void AddWorkingTitle(QTextDocument& doc, const QString& ancestor) {
  QTextCursor c = CursorOf(doc);
  for (const QString& line : {ancestor, QStringLiteral("Working Document")}) {
    SD::Append(doc, line + QLatin1Char('\n'));
    DocumentFormat::BoldAndCenter(c, false);
  }
  SD::Append(doc, QStringLiteral("\n"));
}

qint64 LoadWorkingDocument(const std::shared_ptr<Profile>& p, QTextDocument& doc, qint64 seq, const QString& group,
                           const QString& ancestor) {
  // As with the reports, the old content goes first, whether or not a document is found.
  doc.clear();
  RowSetPtr row;
  if (p) {
    // An ancestor without a group has no pointer of its own: its document goes by number.
    RowSetPtr pointer =
        group.trimmed().isEmpty()
            ? nullptr
            : GetData(
                  QStringLiteral("Select WorkingKey from DocumentPointers where ProfileId = ? and lower(GroupName) = "
                                 "lower(?) order by Id limit 1"),
                  {p->Id, group});
    // Here too -1 means none; DeleteWorkingDocument writes it.
    if (pointer && !pointer->ColumnAt(0).IsNull() && pointer->ColumnAt(0).IntegerValue() >= 0)
      row =
          GetData(QStringLiteral("Select * from WorkingDocuments where Id = ?"), {pointer->ColumnAt(0).IntegerValue()});
    // A pointer that names no row counts as none: the lookup by number.
    if (!row)
      row =
          GetData(QStringLiteral("Select * from WorkingDocuments where ProfileId = ? and Seq = ? order by Id limit 1"),
                  {p->Id, seq});
  }
  if (!row) {
    AddWorkingTitle(doc, ancestor);
    return -1;
  }
  const qint64 id = row->Column(QStringLiteral("Id")).IntegerValue();
  // The key goes in the third place this time, with -1 for the report.
  AhnentafelMethods::UpdateDocumentPointers(p, group, id, -1);
  Rtf::FromRtf(row->Column(QStringLiteral("WorkingDocument")).StringValue(), doc);
  // Research documents have no plain-text form, so the alignments are applied without testing
  // whether the column is filled.
  SD::WorkingAlignments::Apply(doc, row->Column(QStringLiteral("ColumnAlignments")).StringValue());
  return id;
}

SaveResult SaveWorkingDocument(const std::shared_ptr<Profile>& p, const QTextDocument& doc, qint64 workingId,
                               qint64 seq, const QString& group, const QString& ancestor, const QString& context) {
  SaveResult result;
  Database* db = OpenDb();
  if (!p || !db) return result;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context), result;
  // As in SaveNarrative, a stored id whose row has vanished leads to a new row, while a failed
  // read stops the save.
  RowSetPtr rs = workingId >= 0
                     ? db->Select(QStringLiteral("Select Id from WorkingDocuments where Id = ?"), {workingId})
                     : std::make_shared<RowSet>();
  if (!rs) return ReportFailure(context), result;
  DatabaseRow row;
  row.Set(QStringLiteral("GroupName"), group)
      .Set(QStringLiteral("ColumnAlignments"), SD::WorkingAlignments::Encode(doc))
      .Set(QStringLiteral("WorkingDocument"), Rtf::ToRtf(doc));
  qint64 id = -1;
  if (!rs->IsEmpty()) {
    id = rs->ColumnAt(0).IntegerValue();
    if (!db->UpdateRow(QStringLiteral("WorkingDocuments"), id, row)) return ReportFailure(context), result;
  } else {
    // The owner, number and ancestor are fixed when the row is added; updates change only the
    // group, text and alignments. LoadWorkingDocument needs ProfileId and Seq to find a document
    // that has no pointer.
    row.Set(QStringLiteral("ProfileId"), p->Id)
        .Set(QStringLiteral("Seq"), seq)
        .Set(QStringLiteral("AncestorName"), ancestor);
    id = db->AddRow(QStringLiteral("WorkingDocuments"), row);
    if (id < 0) return ReportFailure(context), result;
  }
  if (!AhnentafelMethods::UpdateDocumentPointers(p, group, id, -1, false)) return ReportFailure(context), result;
  if (!t.Commit()) return ReportFailure(context), result;
  result.ok = true;
  result.id = id;
  return result;
}

bool DeleteWorkingDocument(qint64 workingId, const QString& context) {
  Database* db = OpenDb();
  if (!db) return false;
  // An unsaved document has no row and no pointers, so this is success.
  if (workingId < 0) return true;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context);
  RowSetPtr rs = db->Select(QStringLiteral("Select Id from WorkingDocuments where Id = ?"), {workingId});
  if (!rs) return ReportFailure(context);
  if (rs->IsEmpty()) return true;
  // Pointers go first and the row second, both under one commit, so no pointer is left naming a
  // removed row.
  if (!db->Execute(QStringLiteral("Update DocumentPointers set WorkingKey = -1 where WorkingKey = ?"), {workingId}) ||
      !db->DeleteRow(QStringLiteral("WorkingDocuments"), workingId) || !t.Commit())
    return ReportFailure(context);
  return true;
}

bool EventSummary(const std::shared_ptr<Profile>& p, qint64 seq, QString* summary) {
  if (!p) return false;
  RowSetPtr rs = GetData(
      QStringLiteral("Select EventSummary from Ahnentafels where RelativeId = ? and Seq = ? order by Id limit 1"),
      {p->RelativeId, seq});
  // summary is written only when a row is found; until then the caller's string is unchanged.
  if (!rs) return false;
  *summary = rs->ColumnAt(0).StringValue();
  return true;
}

void AddTimeline(QTextCursor& cursor, const QString& summary) {
  QTextDocument& doc = *cursor.document();
  SD::Append(doc, QStringLiteral("\nTimeline\n\n"));
  FormatHeadingBeforeLast(doc, true, false, true);
  QString text = summary;
  // Pairs must be replaced before single carriage returns. In the other order "a\r\nb" would
  // become "a\n\nb" and show an empty line between the events.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QChar(13), QChar(10));
  const QStringList lines = text.split(QChar(10));
  // Starts at 1 because the first line of the summary is not shown. An empty summary splits into
  // one empty item, so the loop does not run for it either.
  for (int i = 1; i < lines.size(); ++i) {
    SD::Append(doc, QStringLiteral("\t\t") + lines[i] + QLatin1Char('\n'));
    DocumentFormat::AlignIt(cursor, QStringLiteral("L"), SD::ParagraphCount(doc));
  }
}

}  // namespace ConfirmationData
