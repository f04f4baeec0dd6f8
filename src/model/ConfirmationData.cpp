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

QString Lower(const QString& s) { return s.toLower(); }

// The couple's child and every entry: ahnentafel numbers go up to 2^62.
constexpr qint64 kMaxParent = (std::numeric_limits<qint64>::max() - 1) / 2;

int Depth(qint64 n) { return 63 - std::countl_zero(static_cast<quint64>(n)); }

// The order of the depth-first walk (a number before its father's side,
// the father's side before the mother's) for two numbers of one subtree.
bool WalkOrder(qint64 a, qint64 b) {
  const int da = Depth(a), db = Depth(b);
  if (da == db) return a < b;
  if (da < db) {
    const qint64 up = b >> (db - da);
    return up == a || a < up;
  }
  const qint64 up = a >> (da - db);
  return up != b && up < b;
}

QTextCursor CursorOf(QTextDocument& doc) { return QTextCursor(&doc); }

void BoldAndCenter(QTextDocument& doc, bool underline) {
  QTextCursor c = CursorOf(doc);
  ReportFormat::BoldAndCenter(c, underline);
}

// A heading followed by an empty line: the heading is formatted, not the
// empty line after it.
void FormatHeadingBeforeLast(QTextDocument& doc, bool bold, bool italic, bool underline) {
  const int n = SD::ParagraphCount(doc);
  if (n < 2) return;
  SD::SetAlignment(doc, n - 2, QStringLiteral("C"));
  SD::SwitchOn(doc, SD::Paragraph(doc, n - 2), bold, italic, underline);
}

bool ReportFailure(const QString& context) {
  FileMethods::myDatabaseException(context, Db()->LastError(), false);
  return false;
}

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
  QHash<qint64, Entry> out;
  RowSetPtr rs =
      GetData(QStringLiteral("Select Seq, Name, GroupName, BirthYear, DeathYear from Ahnentafels where RelativeId = ? "
                             "order by Seq, Id"),
              {relativeId});
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    Entry e = EntryFrom(*rs);
    if (!out.contains(e.seq)) out.insert(e.seq, e);
  }
  return out;
}

// FormatLine for every generation below seq down to the relative's parent.
void LineOfDescent(QTextDocument& doc, const QHash<qint64, Entry>& entries, qint64 seq) {
  for (qint64 c = seq; c > 1;) {
    c /= 2;
    if (c == 1) break;
    const auto it = entries.constFind(c);
    if (it == entries.constEnd()) break;
    FormatLine(doc, *it);
  }
}

QString Format1(double v) { return QString::number(v, 'f', 1); }

}  // namespace

// ---------------------------------------------------------------- opening

QString ReturnGroupName(const std::shared_ptr<Profile>& p, qint64 seq) {
  if (!p) return QString();
  RowSetPtr rs =
      GetData(QStringLiteral("Select GroupName from Ahnentafels where RelativeId = ? and Seq = ? order by Id limit 1"),
              {p->RelativeId, seq});
  return rs ? Lower(rs->ColumnAt(0).StringValue()) : QString();
}

QHash<qint64, QString> ProfileGroups(const std::shared_ptr<Profile>& p, bool* ok) {
  QHash<qint64, QString> out;
  if (ok) *ok = false;
  if (!p || !Db()) return out;
  // By number, then Id: the (RelativeId, Seq) index gives that order and
  // the first of a number is still its lowest Id. "order by Id" alone lets
  // the planner walk the whole table in Id order.
  RowSetPtr rs = GetData(QStringLiteral("Select Seq, GroupName from Ahnentafels where RelativeId = ? order by Seq, Id"),
                         {p->RelativeId});
  if (!rs && Db()->LastFailed()) return out;
  if (ok) *ok = true;
  if (!rs) return out;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 seq = rs->ColumnAt(0).IntegerValue();
    if (seq >= 1 && !out.contains(seq)) out.insert(seq, Lower(rs->ColumnAt(1).StringValue()));
  }
  return out;
}

void AddParents(const QHash<qint64, QString>& groups, qint64 n, qint64 bound, QStringList& out) {
  if (n < 1 || n > bound) return;
  const int dn = Depth(n);
  std::vector<qint64> members;
  for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
    const qint64 m = it.key();
    if (m < n || m > bound) continue;
    if ((m >> (Depth(m) - dn)) == n) members.push_back(m);
  }
  std::sort(members.begin(), members.end(), WalkOrder);
  for (qint64 m : members) out << groups.value(m);
}

QStringList AssociatedGroups(const std::shared_ptr<Profile>& p, qint64 seq) {
  const QHash<qint64, QString> groups = ProfileGroups(p);
  QStringList out;
  for (qint64 n = seq; n > 1; n /= 2) out << groups.value(n);
  qint64 bound = 0;
  for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) bound = std::max(bound, it.key());
  if (seq >= 1 && seq <= kMaxParent) {
    AddParents(groups, 2 * seq, bound, out);
    AddParents(groups, 2 * seq + 1, bound, out);
  }
  out.removeAll(QString());
  return out;
}

QString GroupTitle(const QString& group) { return GroupMethods::toGrpTitleCase(group); }

// ------------------------------------------------------------------ lists

QString NoteCell(const QString& note) {
  QString s = note;
  s.replace(QChar(10), QLatin1Char('/'));
  s.replace(QChar(13), QLatin1Char('/'));
  return s;
}

std::vector<ListRow> SegmentRelatives(const std::shared_ptr<Profile>& p, const QString& group) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  // Only confirmed links count, so the (ProfileId, isConfirmed) index leads
  // (the "+" keeps the planner from walking the table in Id order instead);
  // the side, name and note come with them.
  RowSetPtr rs = GetData(
      QStringLiteral(
          "Select ProfileToMatches.RelativeId, ProfileToRelative.Id, ProfileToRelative.Side, "
          "Relatives.RelativeName, ProfileToRelative.MRCANote from ProfileToMatches "
          "Left Outer Join ProfileToRelative on ProfileToRelative.RelativeId = ProfileToMatches.RelativeId "
          "and ProfileToRelative.ProfileId = ProfileToMatches.ProfileId "
          "Left Outer Join Relatives on Relatives.Id = ProfileToMatches.RelativeId "
          "where ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or ProfileToMatches.isConfirmed "
          "< 0) "
          "and lower(ProfileToMatches.GroupName) = lower(?) order by +ProfileToMatches.Id, ProfileToRelative.Id"),
      {p->Id, group});
  if (!rs) return rows;
  QSet<qint64> decided;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 id = rs->ColumnAt(0).IntegerValue();
    if (decided.contains(id)) continue;
    decided.insert(id);
    const bool linked = !rs->ColumnAt(1).IsNull();
    const QString side = rs->ColumnAt(2).StringValue().toUpper();
    if (linked && side != QLatin1String("M") && side != QLatin1String("P")) continue;
    rows.push_back(
        {{Utilities::ToInitialsLastName(rs->ColumnAt(3).StringValue()), NoteCell(rs->ColumnAt(4).StringValue())}, id});
  }
  return rows;
}

std::vector<ListRow> FamilyGroupRelatives(const std::shared_ptr<Profile>& p, const QString& group) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  RowSetPtr rs =
      GetData(QStringLiteral("Select ProfileToRelative.RelativeId, ProfileToRelative.Side, Relatives.RelativeName, "
                             "ProfileToRelative.MRCANote from ProfileToRelative Left Outer Join Relatives "
                             "on ProfileToRelative.RelativeId = Relatives.Id where ProfileToRelative.ProfileId = ? "
                             "and lower(ProfileToRelative.FamilyGroup) = lower(?) and Relatives.Status = 5 "
                             "order by ProfileToRelative.Id"),
              {p->Id, group});
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString side = rs->ColumnAt(1).StringValue().toUpper();
    if (side != QLatin1String("M") && side != QLatin1String("P")) continue;
    rows.push_back(
        {{Utilities::ToInitialsLastName(rs->ColumnAt(2).StringValue()), NoteCell(rs->ColumnAt(3).StringValue())},
         rs->ColumnAt(0).IntegerValue()});
  }
  return rows;
}

bool OverlapsRange(double start, double end, double rangeStart, double rangeEnd) {
  return start < MatchMethods::ToTenth(rangeEnd) && end > MatchMethods::ToTenth(rangeStart);
}

std::vector<ListRow> TriangulatedSegments(const std::shared_ptr<Profile>& p, qint64 relativeId,
                                          const QStringList& groupNames) {
  std::vector<ListRow> rows;
  if (!p) return rows;
  RowSetPtr own =
      GetData(QStringLiteral("Select Matches.Chr, Matches.StartPoint, Matches.EndPoint from ProfileToMatches "
                             "Left Outer Join Matches on ProfileToMatches.MatchId = Matches.Id "
                             "where ProfileToMatches.ProfileId = ? and ProfileToMatches.RelativeId = ? "
                             "order by ProfileToMatches.Id"),
              {p->Id, relativeId});
  if (!own) return rows;

  // The profile's confirmed segments of the associated groups, read once
  // and kept by chromosome.
  QSet<QString> wanted;
  for (const QString& g : groupNames) wanted.insert(Lower(g));
  struct Candidate {
    double start, end;
    QStringList cells;
    qint64 id;
  };
  QHash<int, std::vector<Candidate>> byChr;
  RowSetPtr rs =
      GetData(QStringLiteral("Select ProfileToMatches.RelativeId, ProfileToMatches.GroupName, ProfileToMatches.Side, "
                             "Matches.Chr, Matches.StartPoint, Matches.EndPoint, Matches.cMs, Relatives.RelativeName "
                             "from ProfileToMatches Cross Join Matches on ProfileToMatches.MatchId = Matches.Id "
                             "Left Outer Join Relatives on Relatives.Id = ProfileToMatches.RelativeId "
                             "where ProfileToMatches.ProfileId = ? and (ProfileToMatches.isConfirmed > 0 or "
                             "ProfileToMatches.isConfirmed < 0) "
                             "order by Matches.Chr, Matches.StartPoint, ProfileToMatches.Id"),
              {p->Id});
  if (!rs) return rows;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const QString group = rs->ColumnAt(1).StringValue();
    if (!wanted.contains(Lower(group))) continue;
    const int chr = static_cast<int>(rs->ColumnAt(3).IntegerValue());
    const double start = rs->ColumnAt(4).DoubleValue(), end = rs->ColumnAt(5).DoubleValue();
    byChr[chr].push_back(
        {start,
         end,
         {Utilities::ToInitialsLastName(rs->ColumnAt(7).StringValue()), group, rs->ColumnAt(2).StringValue(),
          QString::number(chr), Format1(start), Format1(end), Format1(rs->ColumnAt(6).DoubleValue()), QString()},
         rs->ColumnAt(0).IntegerValue()});
  }
  for (own->MoveToFirstRow(); !own->AfterLastRow(); own->MoveToNextRow()) {
    if (own->ColumnAt(0).IsNull()) continue;
    const auto it = byChr.constFind(static_cast<int>(own->ColumnAt(0).IntegerValue()));
    if (it == byChr.constEnd()) continue;
    const double s = own->ColumnAt(1).DoubleValue(), e = own->ColumnAt(2).DoubleValue();
    for (const Candidate& c : *it)
      if (OverlapsRange(c.start, c.end, s, e)) rows.push_back({c.cells, c.id});
  }
  return rows;
}

std::vector<qint64> CommonICWRelatives(const std::shared_ptr<Profile>& p, const std::vector<qint64>& selected) {
  if (selected.empty() || !p) return {};
  // One query per chunk of selected relatives: the intersection of their
  // shared matches (each relative counting as its own), kept to the
  // profile's relatives, read from the indexes alone. SQLite caps a compound
  // select at 500 terms; chunks beyond that are intersected here.
  constexpr size_t kChunk = 200;
  std::vector<qint64> out;
  for (size_t from = 0; from < selected.size(); from += kChunk) {
    const size_t to = std::min(selected.size(), from + kChunk);
    Params params{p->Id};
    QStringList terms;
    for (size_t i = from; i < to; ++i) {
      params << selected[i];
      terms << QStringLiteral(
                   "Select id from (Select RelativeId2 as id from ICWs where RelativeId1 = ?%1 union all "
                   "Select RelativeId1 from ICWs where RelativeId2 = ?%1 union all Select ?%1)")
                   .arg(params.size());
    }
    RowSetPtr rs = GetData(QStringLiteral("Select distinct RelativeId from ProfileToRelative where ProfileId = ?1 "
                                          "and RelativeId in (%1) order by RelativeId")
                               .arg(terms.join(QStringLiteral(" intersect "))),
                           params);
    std::vector<qint64> ids;
    for (int i = 0; rs && i < rs->RowCount(); ++i) ids.push_back(rs->At(i, 0).IntegerValue());
    if (from == 0) {
      out = std::move(ids);
    } else {
      std::vector<qint64> both;
      std::set_intersection(out.begin(), out.end(), ids.begin(), ids.end(), std::back_inserter(both));
      out = std::move(both);
    }
    if (out.empty()) break;
  }
  return out;
}

std::vector<ListRow> ICWRelativeRows(const std::shared_ptr<Profile>& p, const std::vector<qint64>& ids,
                                     const QStringList& groupNames, bool mrcaOnly) {
  std::vector<ListRow> rows;
  if (!p || ids.empty()) return rows;
  QSet<QString> wanted;
  for (const QString& g : groupNames) wanted.insert(Lower(g));
  constexpr size_t kChunk = 998;  // with the profile id, SQLite's 999 bound values
  for (size_t from = 0; from < ids.size(); from += kChunk) {
    const size_t to = std::min(ids.size(), from + kChunk);
    Params params{p->Id};
    QStringList marks;
    for (size_t i = from; i < to; ++i) {
      params << ids[i];
      marks << QStringLiteral("?");
    }
    RowSetPtr rs = GetData(
        QStringLiteral("Select ProfileToRelative.RelativeId, ProfileToRelative.FamilyGroup, "
                       "ProfileToRelative.MRCANote, Relatives.RelativeName, Relatives.Status from ProfileToRelative "
                       "Left Outer Join Relatives on ProfileToRelative.RelativeId = Relatives.Id "
                       "where ProfileToRelative.ProfileId = ? and ProfileToRelative.RelativeId in (%1) "
                       "order by ProfileToRelative.RelativeId, ProfileToRelative.Id")
            .arg(marks.join(QLatin1Char(','))),
        params);
    if (!rs) continue;
    qint64 current = -1;
    bool keep = false;
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
      const qint64 id = rs->ColumnAt(0).IntegerValue();
      const qint64 status = rs->ColumnAt(4).IntegerValue();
      if (id != current) {  // the first row of an id decides for the id
        current = id;
        keep = wanted.contains(Lower(rs->ColumnAt(1).StringValue())) && (!mrcaOnly || status == 5);
      }
      if (!keep) continue;
      if (RelativeMethods::ToStatusName(status) == QLatin1String("No Tree")) continue;
      rows.push_back({{Utilities::ToInitialsLastName(rs->ColumnAt(3).StringValue()), rs->ColumnAt(1).StringValue(),
                       QString(), QString(), QString(), QString(), QString(), NoteCell(rs->ColumnAt(2).StringValue())},
                      id});
    }
  }
  return rows;
}

// ----------------------------------------------------------- report texts

bool ReadEntry(qint64 relativeId, qint64 seq, Entry& out) {
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ? order by Id limit 1"),
              {relativeId, seq});
  if (!rs) return false;
  out = EntryFrom(*rs);
  return true;
}

void FormatLine(QTextDocument& doc, const Entry& e) {
  SD::Append(doc, QStringLiteral("\t\t%1 (%2-%3) \n").arg(Utilities::ToPrivatizedName(e.name)).arg(e.born).arg(e.died));
}

void AddNarrativeTitle(QTextDocument& doc, const QString& title, const QString& ancestor) {
  for (const QString& line : {title, ancestor, QStringLiteral("DNA Confirmation")}) {
    SD::Append(doc, line + QLatin1Char('\n'));
    BoldAndCenter(doc, false);
  }
  SD::Append(doc, QStringLiteral("\n"));
}

void AddProfileAncestors(const std::shared_ptr<Profile>& p, QTextDocument& doc, const QString& group) {
  if (!p) return;
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) "
                             "order by Seq, Id limit 1"),
              {p->RelativeId, group});
  if (!rs) return;
  const Entry found = EntryFrom(*rs);
  const QHash<qint64, Entry> entries = Entries(p->RelativeId);
  const qint64 s = found.seq;
  QString husband, wife;
  if (s >= 1 && s <= kMaxParent) {
    husband = entries.value(2 * s).name;
    wife = entries.value(2 * s + 1).name;
  }
  SD::Append(doc, Utilities::ToInitialsLastName(p->ProfileName) + QLatin1Char('\t') + husband + QStringLiteral(" m. ") +
                      wife + QLatin1Char('\n'));
  FormatLine(doc, found);
  LineOfDescent(doc, entries, s);
  SD::Append(doc, QStringLiteral("\n"));
}

void AddCommentsSection(QTextDocument& doc) {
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
    SD::Append(doc, Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t') +
                        RelativeMethods::ToRelativeNote(p, row.id) + QLatin1Char('\n'));
    // The page's group exactly as held, then the row's group in any case.
    RowSetPtr rs = GetData(
        QStringLiteral("Select * from Ahnentafels where RelativeId = ? and GroupName = ? order by Seq, Id limit 1"),
        {row.id, group});
    if (!rs)
      rs = GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = "
                                  "lower(?) order by Seq, Id limit 1"),
                   {row.id, row.cells.value(1)});
    if (!rs) continue;
    const Entry e = EntryFrom(*rs);
    FormatLine(doc, e);
    LineOfDescent(doc, Entries(row.id), e.seq);
    SD::Append(doc, QStringLiteral("\n"));
  }
  SD::Append(doc, QStringLiteral("\n"));
}

namespace {

const QLatin1String kSegmentHeading("Name\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments");

// The width of every tab-separated item of a paragraph, in the fonts its
// text is set in.
std::vector<qreal> ItemWidths(const QTextBlock& block, const QFont& base) {
  std::vector<qreal> widths(1, 0.0);
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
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
  if (block.blockFormat().tabPositions() == tabs) return;
  QTextBlockFormat format;
  format.setTabPositions(tabs);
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
  for (qsizetype i = 0; i < headings.size(); ++i)
    if (!headings[i].isEmpty()) widths.push_back(headingWidths[static_cast<size_t>(i)]);
  for (const QTextBlock& row : rows) {
    const std::vector<qreal> items = ItemWidths(row, base);
    for (size_t c = 0; c < std::min(items.size(), widths.size()); ++c) widths[c] = std::max(widths[c], items[c]);
  }
  std::vector<qreal> x(widths.size(), 0.0);
  for (size_t c = 1; c < x.size(); ++c) x[c] = x[c - 1] + widths[c - 1] + gap;

  QList<QTextOption::Tab> headingTabs;
  size_t column = 0;
  qreal end = headingWidths.front();  // where the last heading's text ends
  for (qsizetype i = 1; i < headings.size(); ++i) {
    if (headings[i].isEmpty()) {
      headingTabs << QTextOption::Tab(end + gap / 2, QTextOption::LeftTab);
      continue;
    }
    ++column;
    headingTabs << QTextOption::Tab(x[column], QTextOption::LeftTab);
    end = x[column] + headingWidths[static_cast<size_t>(i)];
  }
  QList<QTextOption::Tab> rowTabs;
  for (size_t c = 1; c < x.size(); ++c) rowTabs << QTextOption::Tab(x[c], QTextOption::LeftTab);
  SetTabs(heading, headingTabs);
  for (const QTextBlock& row : rows) SetTabs(row, rowTabs);
}

}  // namespace

void AddSelectedSegments(QTextDocument& doc, const std::vector<SelectedRow>& rows) {
  SD::Append(doc, QStringLiteral("Triangulated DNA Segments\n"));
  BoldAndCenter(doc, true);
  SD::Append(doc, QStringLiteral("\n") + kSegmentHeading);
  QTextCursor c = CursorOf(doc);
  ReportFormat::Boldit(c);
  for (const SelectedRow& row : rows) {
    QString line = QStringLiteral("\n") + Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t');
    for (int col = 1; col <= 7; ++col) line += row.cells.value(col) + QLatin1Char('\t');
    SD::Append(doc, line);
  }
  SD::Append(doc, QStringLiteral("\n"));
  SetReportTabStops(doc);
}

void SetReportTabStops(QTextDocument& doc) {
  // A table is its heading and the lines with tabs right below it; every
  // other line keeps the text area's default stops.
  for (QTextBlock b = doc.begin(); b.isValid();) {
    if (b.text() != kSegmentHeading) {
      SetTabs(b, {});
      b = b.next();
      continue;
    }
    std::vector<QTextBlock> rows;
    QTextBlock next = b.next();
    for (; next.isValid() && next.text().contains(QLatin1Char('\t')); next = next.next()) rows.push_back(next);
    LayOutSegmentTable(b, rows, doc.defaultFont());
    b = next;
  }
}

void AddRelativeList(const std::shared_ptr<Profile>& p, QTextDocument& doc, const std::vector<SelectedRow>& rows) {
  SD::Append(doc, QStringLiteral("\nMRCA Relative List\n\n"));
  FormatHeadingBeforeLast(doc, true, false, true);
  for (const SelectedRow& row : rows) {
    SD::Append(doc, Utilities::ToInitialsLastName(row.cells.value(0)) + QLatin1Char('\t') +
                        RelativeMethods::ToRelativeNote(p, row.id) + QLatin1Char('\n'));
    SD::SetAlignment(doc, SD::ParagraphCount(doc), QStringLiteral("L"));
  }
  SD::Append(doc, QStringLiteral("\n"));
}

QString SignatureTime(const QDateTime& now) { return QLocale::system().toString(now, QLocale::ShortFormat); }

void AddSignature(QTextCursor& cursor, const QString& name, const QDateTime& now) {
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
  const QStringList lines = text.split(QLatin1Char('~'));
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
    if (pointer && !pointer->ColumnAt(0).IsNull() && pointer->ColumnAt(0).IntegerValue() >= 0)
      report = GetData(QStringLiteral("Select * from Narratives where Id = ?"), {pointer->ColumnAt(0).IntegerValue()});
    if (!report)
      report = GetData(QStringLiteral("Select * from Narratives where (ProfileId = -1 or ProfileId = ?) and "
                                      "lower(GroupName) = lower(?) order by Id limit 1"),
                       {p->Id, group});
  }
  if (!report) {
    AddNarrativeTitle(doc, title, ancestor);
    return -1;
  }
  const qint64 id = report->Column(QStringLiteral("Id")).IntegerValue();
  AhnentafelMethods::UpdateDocumentPointers(p, group, -1, id);
  const QString text = report->Column(QStringLiteral("Narrative")).StringValue();
  const QString alignments = report->Column(QStringLiteral("ColumnAlignments")).StringValue();
  if (!alignments.isEmpty()) {
    Rtf::FromRtf(text, doc);
    SD::NarrativeAlignments::Apply(doc, alignments);
  } else {
    QString plain = text;
    plain.replace(QChar(13), QLatin1Char('~'));
    ReformatNarrative(doc, plain);
  }
  return id;
}

SaveResult SaveNarrative(const std::shared_ptr<Profile>& p, const QTextDocument& doc, const QString& group,
                         qint64 narrativeId, const QString& context) {
  SaveResult result;
  Database* db = Db().get();
  if (!p || !db || !App().isConnected) return result;
  const QString rtf = Rtf::ToRtf(doc);
  const QString alignments = SD::NarrativeAlignments::Encode(doc);
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context), result;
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
    row.Set(QStringLiteral("ProfileId"), p->Id);
    id = db->AddRow(QStringLiteral("Narratives"), row);
    if (id < 0) return ReportFailure(context), result;
  }
  if (!AhnentafelMethods::UpdateDocumentPointers(p, group.toLower(), -1, id, false))
    return ReportFailure(context), result;
  if (!t.Commit()) return ReportFailure(context), result;
  result.ok = true;
  result.id = id;
  return result;
}

bool DeleteNarrative(qint64 narrativeId, const QString& context) {
  Database* db = Db().get();
  if (!db || !App().isConnected) return false;
  if (narrativeId < 0) return true;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context);
  RowSetPtr rs = db->Select(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return ReportFailure(context);
  if (rs->IsEmpty()) return true;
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
  AhnentafelMethods::UpdateDocumentPointers(p, group, id, -1);
  Rtf::FromRtf(row->Column(QStringLiteral("WorkingDocument")).StringValue(), doc);
  SD::WorkingAlignments::Apply(doc, row->Column(QStringLiteral("ColumnAlignments")).StringValue());
  return id;
}

SaveResult SaveWorkingDocument(const std::shared_ptr<Profile>& p, const QTextDocument& doc, qint64 workingId,
                               qint64 seq, const QString& group, const QString& ancestor, const QString& context) {
  SaveResult result;
  Database* db = Db().get();
  if (!p || !db || !App().isConnected) return result;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context), result;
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
  Database* db = Db().get();
  if (!db || !App().isConnected) return false;
  if (workingId < 0) return true;
  Transaction t(*db);
  if (!t.IsActive()) return ReportFailure(context);
  RowSetPtr rs = db->Select(QStringLiteral("Select Id from WorkingDocuments where Id = ?"), {workingId});
  if (!rs) return ReportFailure(context);
  if (rs->IsEmpty()) return true;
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
  if (!rs) return false;
  *summary = rs->ColumnAt(0).StringValue();
  return true;
}

void AddTimeline(QTextCursor& cursor, const QString& summary) {
  QTextDocument& doc = *cursor.document();
  SD::Append(doc, QStringLiteral("\nTimeline\n\n"));
  FormatHeadingBeforeLast(doc, true, false, true);
  QString text = summary;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QChar(13), QChar(10));
  const QStringList lines = text.split(QChar(10));
  for (int i = 1; i < lines.size(); ++i) {
    SD::Append(doc, QStringLiteral("\t\t") + lines[i] + QLatin1Char('\n'));
    DocumentFormat::AlignIt(cursor, QStringLiteral("L"), SD::ParagraphCount(doc));
  }
}

}  // namespace ConfirmationData
