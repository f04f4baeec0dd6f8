/*
 * Reads and writes the RelativeNotes rows behind a relative's pages, replaces text across all
 * notes, and builds the MRCA path block from Ahnentafels. A page has no stored number: it is a
 * place in the order DateCreated, DateUpdated, Id, so NewestWrittenPage and PageAt must sort
 * alike. Single changes go straight to the database, while the replacement collects every new text
 * first and then writes inside one transaction. The path text only reads, walking from an ancestor
 * down towards the relative by halving Seq.
 */
#include "model/NotesMethods.h"

#include <QDateTime>
#include <algorithm>
#include <utility>
#include <vector>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "core/ProjectDatabase.h"
#include "model/RelativePageData.h"

namespace NotesMethods {

namespace {
const QString kPagesContext = QStringLiteral("Research Notes");
// Year first and fixed width, so sorting the stored text sorts by clock time. Seconds are the
// finest step: two pages added within one second tie on their dates and fall back to Id.
QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
void ReportPages() { FileMethods::myDatabaseException(kPagesContext, Db()->LastError(), false); }
}  // namespace

std::optional<qint64> PageCount(qint64 relativeId) {
  RowSetPtr rs =
      GetData(QStringLiteral("Select Count(*) as NumPages from RelativeNotes where RelativeId = ?"), {relativeId});
  if (!rs) {
    // A null row set alone does not say why, and a failed read must not pass for a relative
    // without pages, so the read state is asked before 0 is given.
    if (ReadState::LastReadFailed()) return std::nullopt;
    return 0;
  }
  return rs->Column(QStringLiteral("NumPages")).IntegerValue();
}

qint64 NewestWrittenPage(qint64 relativeId, qint64 pageCount) {
  RowSetPtr rs =
      GetData(QStringLiteral(
                  "Select ResearchNotes from RelativeNotes where RelativeId = ? Order By DateCreated, DateUpdated, Id"),
              {relativeId});
  // Walks back from the newest row; row i is page i + 1. With the texts "a", "b" and " " the last
  // is blank, so row 1 answers page 2. A null row set starts at -1 and skips the loop.
  for (int i = rs ? rs->RowCount() - 1 : -1; i >= 0; --i)
    if (!rs->At(i, 0).StringValue().trimmed().isEmpty()) return i + 1;
  return pageCount;
}

std::optional<NotePage> PageAt(qint64 relativeId, qint64 page) {
  RowSetPtr notes =
      GetData(QStringLiteral("Select * from RelativeNotes where RelativeId = ? Order By DateCreated, DateUpdated, Id"),
              {relativeId});
  // Null also stands for a relative with no rows, so the clamp below has at least row 0 to land
  // on.
  if (!notes) return std::nullopt;
  // A strip built before the pages changed may name a page that is gone.
  const int row = static_cast<int>(std::clamp<qint64>(page - 1, 0, notes->RowCount() - 1));
  // Index is the row after clamping, so asking for page 9 of 3 gives Index 2 and tells the caller
  // which page it really got.
  return NotePage{notes->At(row, QStringLiteral("Id")).IntegerValue(), row,
                  notes->At(row, QStringLiteral("ResearchNotes")).StringValue(),
                  notes->At(row, QStringLiteral("DateCreated")).StringValue()};
}

qint64 AddPage(qint64 relativeId) {
  if (!OpenDb()) return -1;
  // One reading of the clock serves both stamps, so a new page's two dates are equal.
  const QString now = Now();
  const qint64 added =
      Db()->AddRow(QStringLiteral("RelativeNotes"), DatabaseRow()
                                                        .Set(QStringLiteral("RelativeId"), relativeId)
                                                        .Set(QStringLiteral("DateCreated"), now)
                                                        .Set(QStringLiteral("DateUpdated"), now)
                                                        .Set(QStringLiteral("ResearchNotes"), QString()));
  if (added < 0) ReportPages();
  return added;
}

bool SavePage(qint64 pageId, qint64 relativeId, const QString& text) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from RelativeNotes where Id = ?"), {pageId});
  // The owner is checked before writing, so a page id left over from another relative cannot
  // receive this text.
  if (!rs || rs->Column(QStringLiteral("RelativeId")).IntegerValue() != relativeId) return false;
  // DateCreated is left alone. As it leads the sort, saving can move a page only among those
  // created in the same second.
  if (Db()->UpdateRow(
          QStringLiteral("RelativeNotes"), pageId,
          DatabaseRow().Set(QStringLiteral("ResearchNotes"), text).Set(QStringLiteral("DateUpdated"), Now())))
    return true;
  ReportPages();
  return false;
}

// Later pages move up: with page 2 of 4 deleted, the former page 3 becomes page 2, so page numbers
// held by a caller no longer fit.
bool DeletePage(qint64 pageId) { return dbExecute(QStringLiteral("Delete from RelativeNotes where Id = ?"), {pageId}); }

bool RemoveBlanks(qint64 relativeId) {
  // trim() with these four characters is the panel's idea of a blank page;
  // a NULL text counts as empty.
  return dbExecute(QStringLiteral("Delete from RelativeNotes where RelativeId = ? and "
                                  "trim(coalesce(ResearchNotes, ''), ' ' || char(9) || char(10) || char(13)) = ''"),
                   {relativeId});
}

namespace {

const QString kContext = QStringLiteral("NotesReplace/btnGo/Pressed");

// One row to rewrite: its Id and its whole new text, held until both tables have been read.
struct Change {
  qint64 id;
  QString text;
};

// Reads Id and one text column of every row, keeping the changed texts.
// False after a database error.
bool Collect(Database& db, const QString& sql, const QString& oldValue, const QString& newValue,
             std::vector<Change>& changes) {
  Statement s = db.Prepare(sql);
  if (!s.IsValid()) return false;
  while (s.Next()) {
    QString text = s.Text(1);
    if (!text.contains(oldValue, Qt::CaseInsensitive)) continue;
    // Inserted text is not searched again, so a new value containing the old one is fine: "ann" to
    // "Anna" turns "Ann, ann" into "Anna, Anna".
    text.replace(oldValue, newValue, Qt::CaseInsensitive);
    changes.push_back({s.Int(0), std::move(text)});
  }
  // The loop ends on an error as well as after the last row. Failed() tells them apart, so that a
  // partly read list is not written.
  return !s.Failed();
}

bool Write(Database& db, const QString& sql, const std::vector<Change>& changes) {
  if (changes.empty()) return true;
  Statement s = db.Prepare(sql);
  if (!s.IsValid()) return false;
  for (const Change& c : changes) {
    // One prepared statement serves all rows and is reset before each new pair of values.
    // Parameters count from 1 in the order of the SQL's question marks, text then Id, whereas the
    // columns read in Collect count from 0.
    s.Reset();
    if (!s.Bind(1, c.text) || !s.Bind(2, c.id) || !s.Execute()) return false;
  }
  return true;
}

}  // namespace

ReplaceResult ReplaceInAllNotes(const QString& oldValue, const QString& newValue) {
  // The outcome starts as Failed, so the error return further down has nothing to set.
  ReplaceResult result;
  // An empty old value would match between every two characters.
  if (oldValue.isEmpty()) {
    result.outcome = ReplaceResult::EmptyOldValue;
    return result;
  }
  if (!GetData(QStringLiteral("Select Id from Relatives Limit 1"))) {
    result.outcome = ReplaceResult::NoRelatives;
    return result;
  }
  Database& db = *Db();
  std::vector<Change> pages;
  std::vector<Change> mrca;
  Transaction t(db);
  // The chain stops at the first step that fails, so no later step runs before the error is read.
  // Both tables are read in full before either is written.
  const bool ok =
      t.IsActive() &&
      Collect(db, QStringLiteral("Select Id, ResearchNotes from RelativeNotes"), oldValue, newValue, pages) &&
      Collect(db, QStringLiteral("Select Id, MRCANote from ProfileToRelative"), oldValue, newValue, mrca) &&
      Write(db, QStringLiteral("Update RelativeNotes set ResearchNotes = ? where Id = ?"), pages) &&
      Write(db, QStringLiteral("Update ProfileToRelative set MRCANote = ? where Id = ?"), mrca);
  if (!ok || !t.Commit()) {
    // Copied before the rollback, so the report describes the failed step whatever the rollback
    // does to LastError().
    const DatabaseError error = db.LastError();
    t.Rollback();
    FileMethods::myDatabaseException(kContext, error, false);
    return result;
  }
  result.outcome = ReplaceResult::Replaced;
  // Counts notes, not occurrences: a page with three hits adds one. A note that already read like
  // the new value is counted too, since matching ignores case.
  result.count = static_cast<int>(pages.size() + mrca.size());
  return result;
}

}  // namespace NotesMethods

namespace NotesText {

namespace {
const QString kTab = QStringLiteral("\t");

RowSetPtr Entry(qint64 relativeId, qint64 seq) {
  return GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq});
}
}  // namespace

QString FormatLine(const RowSet& entry, qint64 shownRelativeId) {
  const QString eol = RelativePageData::LineEnd();
  const qint64 seq = entry.Column(QStringLiteral("Seq")).IntegerValue();
  // Couples are an even number and the odd one after it: 12 pairs with 13, and 13 with 12. Seq 1
  // gives 0, which the test below leaves without a spouse.
  const qint64 spouse = seq % 2 != 0 ? seq - 1 : seq + 1;
  QString line = kTab + entry.Column(QStringLiteral("Name")).StringValue() + QStringLiteral(" (") +
                 QString::number(entry.Column(QStringLiteral("BirthYear")).IntegerValue()) + QLatin1Char('-') +
                 QString::number(entry.Column(QStringLiteral("DeathYear")).IntegerValue()) + QStringLiteral(") ");
  if (spouse >= 1)
    if (RowSetPtr s = Entry(shownRelativeId, spouse))
      line += QStringLiteral("m. ") + s->Column(QStringLiteral("Name")).StringValue();
  return line + eol;
}

QString MRCAPath(qint64 relativeId, const QString& group, qint64 shownRelativeId, const QString& coupleText,
                 const QString& titleName) {
  const QString eol = RelativePageData::LineEnd();
  QString block = eol;
  block += kTab + QStringLiteral("MRCA Path for ") + titleName + eol;
  block += kTab + QString(58, QLatin1Char('-')) + eol;
  block += kTab + coupleText + eol;
  // When several entries hold the group, the lowest Seq wins. The exact spelling is tried first;
  // letter case is ignored only when that finds nothing.
  RowSetPtr found =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and GroupName = ? Order By Seq, Id"),
              {relativeId, group});
  if (!found)
    found =
        GetData(QStringLiteral(
                    "Select * from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?) Order By Seq, Id"),
                {relativeId, group});
  if (!found) return block;
  block += FormatLine(*found, shownRelativeId);
  // Down to the relative: each step halves the number, so the walk ends.
  for (qint64 n = found->Column(QStringLiteral("Seq")).IntegerValue(); n > 1;) {
    // From Seq 13 the walk writes lines for 6 and 3 and stops at 1, the relative. A number without
    // an entry ends it early, and the block is still closed.
    n = n % 2 != 0 ? (n - 1) / 2 : n / 2;
    if (n <= 1) break;
    RowSetPtr child = Entry(relativeId, n);
    if (!child) break;
    block += FormatLine(*child, shownRelativeId);
  }
  return block + eol;
}

}  // namespace NotesText
