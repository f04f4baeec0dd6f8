// The write of the chosen ancestors as an ahnentafel: the entries' values
// from the working tables, the write itself and the choices of whose tree
// it is. The read of the GEDCOM file into those tables is GedcomImporter.cpp.

#include "import/gedcom/GedcomImporter.h"

#include <QIODevice>
#include <algorithm>
#include <deque>
#include <optional>

#include "common/ListRoutines.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/ProjectDatabase.h"
#include "import/gedcom/GedcomWork.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupMethods.h"

using namespace StringFunctions;

namespace gedcom {

using namespace work;

// The columns SetRowValues reads, found once per write, and the standard
// form of every place and date met so far: a pedigree names the same few
// places and years again and again.
struct GedcomImporter::WriteCache {
  // The indexes belong to the row set given here, so WriteAhnentafel builds a new cache for each
  // root's select.
  explicit WriteCache(const RowSet& rows) {
    auto at = [&rows](const char* name) { return rows.ColumnIndex(QLatin1String(name)); };
    relativeId = at("RelativeId");
    seq = at("Seq");
    surname = at("Surname");
    given = at("GivenName");
    sex = at("Sex");
    birthDate = at("BirthDate");
    birthPlace = at("BirthLocation");
    marriageDate = at("MarriageDate");
    marriagePlace = at("MarriageLocation");
    deathDate = at("DeathDate");
    deathPlace = at("DeathLocation");
    summary = at("EventSummary");
  }
  QString Place(const QString& raw) { return places.Of(raw); }
  // A year text that is no number turns into 0, and that 0 is remembered as well, so a date
  // without a year is parsed only once.
  qint64 Year(const QString& date) {
    auto it = years.constFind(date);
    if (it == years.constEnd()) it = years.insert(date, Utilities::ToYear(date).toLongLong());
    return it.value();
  }
  int relativeId, seq, surname, given, sex, birthDate, birthPlace, marriageDate, marriagePlace, deathDate, deathPlace,
      summary;
  AhnentafelMethods::StdLocations places;
  QHash<QString, qint64> years;  // date -> year, 0 for none
};

// The columns of a written entry, in the order SetRowValues gives them.
const QStringList& GedcomImporter::EntryColumns() {
  // The order is a contract: SetRowValues fills its list by it, WriteAhnentafel binds parameters
  // by it, and kSeq, kName and kSurname index into it. A column added or moved here has to change
  // in those places too.
  static const QStringList columns = {
      QStringLiteral("RelativeId"), QStringLiteral("Seq"),          QStringLiteral("Surname"),
      QStringLiteral("Name"),       QStringLiteral("Sex"),          QStringLiteral("BirthYear"),
      QStringLiteral("BirthPlace"), QStringLiteral("MarriageYear"), QStringLiteral("MarriagePlace"),
      QStringLiteral("DeathYear"),  QStringLiteral("DeathPlace"),   QStringLiteral("EventSummary"),
      QStringLiteral("isBold")};
  return columns;
}

// The form for a single row: it takes the number already stored in the row's Seq and pairs each
// value with its column name by position.
DatabaseRow GedcomImporter::SetRowValues(const RowSet& rows) {
  WriteCache cache(rows);
  const QVariantList values = SetRowValues(rows, rows.Column(QStringLiteral("Seq")).IntegerValue(), cache);
  DatabaseRow row;
  for (int i = 0; i < values.size(); ++i) row.Set(EntryColumns()[i], values[i]);
  return row;
}

// Reads the row the set currently stands on, so the caller moves there first. The number is passed
// in because the walk in WriteAhnentafel works it out before gAncestors gets its Seq.
QVariantList GedcomImporter::SetRowValues(const RowSet& rows, qint64 seq, WriteCache& cache) {
  auto text = [&rows](int column) { return rows.ColumnAt(column).StringValue(); };
  const QString surname = NoPlaceholder(text(cache.surname));
  const QString given = NoPlaceholder(text(cache.given));
  auto year = [&cache](const QString& date) { return cache.Year(date); };
  return QVariantList{rows.ColumnAt(cache.relativeId).IntegerValue(),
                      seq,
                      surname,
                      given + QLatin1Char(' ') + surname,
                      text(cache.sex),
                      year(text(cache.birthDate)),
                      cache.Place(text(cache.birthPlace)),
                      year(text(cache.marriageDate)),
                      cache.Place(text(cache.marriagePlace)),
                      year(text(cache.deathDate)),
                      cache.Place(text(cache.deathPlace)),
                      text(cache.summary),
                      false};
}

WriteOutcome GedcomImporter::Convert2Ahnentafel() { return WriteAhnentafel(false, nullptr); }

// Replaces the stored pedigree of each generation 0 person's relative by a walk through the
// parents, in one transaction on the project. The root is number 1, and the father of number n
// gets 2n and the mother 2n + 1. A call with named set must also pass wasNamed, which tells
// whether the group names were written along with the entries.
WriteOutcome GedcomImporter::WriteAhnentafel(bool named, bool* wasNamed) {
  if (wasNamed) *wasNamed = false;
  WriteOutcome out;
  RowSetPtr roots = GetData(QStringLiteral("SELECT * FROM gAncestors where Generation = 0 ORDER BY Id"));
  if (!roots || roots->IsEmpty()) {
    out.error = QStringLiteral("the chosen person was not found among the selected ancestors");
    return out;
  }
  Database* project = Db().get();
  if (!project || !project->IsOpen() || !App().isConnected) {
    out.error = QStringLiteral("no project database is open");
    return out;
  }
  Database& work = *inMemoryDB;
  WaitCursor wait;
  Transaction t(*project);
  Statement setSeq = work.Prepare(QStringLiteral("UPDATE gAncestors SET Seq = ? WHERE Id = ?"));
  // Clears the outcome as well as rolling back, so that entries counted before the failure are not
  // reported as written, and takes back the claim that names were stored.
  auto fail = [&](const QString& why) {
    t.Rollback();
    if (wasNamed && *wasNamed) GroupMethods::ClearGroupColorCache();  // colours of the rolled-back names
    if (wasNamed) *wasNamed = false;
    out = WriteOutcome{};
    out.error = why;
    return out;
  };
  if (!t.IsActive() || !setSeq.IsValid()) return fail(project->ErrorMessage());
  WorkBatch batch(work);

  for (int root = 0; root < roots->RowCount(); ++root) {
    const qint64 relativeId = roots->At(root, QStringLiteral("RelativeId")).IntegerValue();
    // The relative may have been deleted from the project since it was chosen, and entries must
    // not be written for a missing record.
    RowSetPtr relative = project->Select(QStringLiteral("SELECT Id FROM Relatives WHERE Id = ?"), {relativeId});
    if (!relative) return fail(project->ErrorMessage());
    if (relative->IsEmpty()) return fail(QStringLiteral("the relative's record no longer exists"));
    RowSetPtr rows =
        work.Select(QStringLiteral("SELECT * FROM gAncestors WHERE RelativeId = ? ORDER BY Id"), {relativeId});
    if (!rows) return fail(work.ErrorMessage());
    std::vector<QVariantList> valuesOf;
    QHash<qint64, int> rowOf;  // GEDCOM id -> first row
    const int gedcomCol = rows->ColumnIndex(QStringLiteral("GedcomId"));
    const int idCol = rows->ColumnIndex(QStringLiteral("Id"));
    // Going from the last row to the first lets the first one win, as insert replaces an earlier
    // value: if rows 2 and 5 carry the same GEDCOM id, 5 is stored and then replaced by 2.
    for (int r = rows->RowCount() - 1; r >= 0; --r) rowOf.insert(rows->At(r, gedcomCol).IntegerValue(), r);
    WriteCache cache(*rows);
    const int motherCol = rows->ColumnIndex(QStringLiteral("MotherId"));
    const int fatherCol = rows->ColumnIndex(QStringLiteral("FatherId"));
    // The old entries go within the same transaction, so a failure further down brings them back.
    if (!project->Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {relativeId}))
      return fail(project->ErrorMessage());
    // In the order they are added: a person's values (as EntryColumns) and the number.
    struct Written {
      int row;
      qint64 seq;
    };
    std::vector<Written> written;

    // Depth first, the mother's side first; a node remembers the child it
    // was reached from, so a person met again on their own line ends there.
    struct Node {
      int row;
      qint64 seq;
      // An index into nodes, not a row; -1 marks the root and ends the climb towards it.
      int child;
    };
    // Nodes stay here after they leave the stack, because the child links of later nodes still
    // lead through them.
    std::vector<Node> nodes;
    std::vector<int> stack;
    const qint64 rootId = roots->At(root, QStringLiteral("Id")).IntegerValue();
    int rootRow = -1;
    // Looked up by the table's Id rather than through rowOf, since that map knows only the first
    // row of a GEDCOM id.
    for (int r = 0; r < rows->RowCount() && rootRow < 0; ++r)
      if (rows->At(r, idCol).IntegerValue() == rootId) rootRow = r;
    if (rootRow < 0) continue;
    nodes.push_back({rootRow, 1, -1});
    stack.push_back(0);
    // A person met on several lines keeps the number written last, and
    // their values are worked out once.
    std::vector<qint64> lastSeq(size_t(rows->RowCount()), 0);
    valuesOf.assign(size_t(rows->RowCount()), QVariantList());
    // The walk's own columns, read out once.
    std::vector<qint64> gedcomOf(size_t(rows->RowCount())), motherOf(gedcomOf.size()), fatherOf(gedcomOf.size());
    for (int r = 0; r < rows->RowCount(); ++r) {
      gedcomOf[size_t(r)] = rows->At(r, gedcomCol).IntegerValue();
      motherOf[size_t(r)] = rows->At(r, motherCol).IntegerValue();
      fatherOf[size_t(r)] = rows->At(r, fatherCol).IntegerValue();
    }
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      // A copy, because the push_back further down may move the vector's contents while this node
      // is still in use.
      const Node node = nodes[size_t(at)];
      // Someone who is both 13 and 9 is met first as 13 on the mother's side (1, 3, 6, 13) and
      // later as 9 on the father's (1, 2, 4, 9), so 9 remains. Both entries are still written.
      lastSeq[size_t(node.row)] = node.seq;
      QVariantList& values = valuesOf[size_t(node.row)];
      // The list keeps the number of the first visit in its Seq place; the insert below therefore
      // takes the number from written instead.
      if (values.isEmpty()) {
        rows->MoveTo(node.row);
        values = SetRowValues(*rows, node.seq, cache);
      }
      written.push_back({node.row, node.seq});
      // The parents are followed only below half the limit, so that 2n and 2n + 1 both stay under
      // it. Were the limit 16, number 7 would still lead to 14 and 15, while 8 would be written
      // without its parents.
      if (node.seq >= kFirstUnwrittenSeq / 2) continue;
      const qint64 mother = motherOf[size_t(node.row)];
      const qint64 father = fatherOf[size_t(node.row)];
      // Pushed father first, so the mother's side is written first.
      for (const auto& [parent, seq] : {std::pair{father, 2 * node.seq}, std::pair{mother, 2 * node.seq + 1}}) {
        if (parent < 0) continue;
        const auto found = rowOf.constFind(parent);
        // The parent has no row among this relative's selected ancestors, so the line ends here
        // without counting as left out.
        if (found == rowOf.constEnd()) continue;
        bool onLine = false;
        // Climbs from the current node to the root and compares GEDCOM ids, because one person can
        // have several rows. It starts at the node itself, which also catches a person named as
        // their own parent. An ancestor shared by two separate lines is no loop and is written on
        // both.
        for (int k = at; k >= 0 && !onLine; k = nodes[size_t(k)].child)
          onLine = gedcomOf[size_t(nodes[size_t(k)].row)] == parent;
        if (onLine) {
          ++out.leftOut;
          continue;
        }
        nodes.push_back({found.value(), seq, at});
        stack.push_back(int(nodes.size()) - 1);
      }
    }

    for (int r = 0; r < rows->RowCount(); ++r) {
      // Rows the walk did not reach keep the Seq they have.
      if (lastSeq[size_t(r)] < 1) continue;
      setSeq.Reset();
      setSeq.BindAll({lastSeq[size_t(r)], rows->At(r, idCol).Value()});
      if (!setSeq.Execute()) return fail(work.ErrorMessage());
    }

    // The last root's entries are the relative's only ones when the naming
    // runs (an earlier root's are deleted above), so they can be named
    // before they are stored and each is written once.
    std::vector<GroupMethods::NewEntry> entries;
    if (named && root == roots->RowCount() - 1 && !written.empty()) {
      // The entries run parallel to written: index i means the same ancestor line in both, and the
      // inserts below rely on it.
      entries.resize(written.size());
      for (size_t i = 0; i < written.size(); ++i) {
        entries[i].seq = written[i].seq;
        entries[i].name = valuesOf[size_t(written[i].row)][kName].toString();
        entries[i].surname = valuesOf[size_t(written[i].row)][kSurname].toString();
      }
      if (GroupMethods::NameNewEntries(ImportProfile, relativeId, entries)) {
        *wasNamed = true;
      } else {
        // An empty list makes the insert leave out the two name columns, and wasNamed stays false,
        // so LoadAncestors assigns the group names afterwards.
        entries.clear();
      }
    }
    if (written.empty()) continue;
    QStringList cols = EntryColumns(), marks;
    // These two come after the standard columns, so their parameters are n + 1 and n + 2.
    if (!entries.empty()) cols << QStringLiteral("StdSurname") << QStringLiteral("GroupName");
    for (QString& c : cols) {
      c = Database::QuoteName(c);
      marks << QStringLiteral("?");
    }
    Statement add = project->Prepare(QStringLiteral("INSERT INTO Ahnentafels (%1) VALUES (%2)")
                                         .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    if (!add.IsValid()) return fail(project->ErrorMessage());
    // Each person's values are bound from one compact form, worked out
    // once: a person met on many lines is written many times, far apart.
    const int n = int(EntryColumns().size());
    struct Field {
      qint64 number = 0;
      qint32 offset = 0;
      // Sizes from 0 up are text lengths, so the markers kNull, kNumber and kOther have to be
      // negative. A field left at kOther is bound from its QVariant.
      qint32 size = kOther;  // of the text; or what the value is
    };
    std::vector<Field> fields(valuesOf.size() * size_t(n));
    QByteArray texts;
    for (size_t r = 0; r < valuesOf.size(); ++r) {
      const QVariantList& values = valuesOf[r];
      for (int c = 0; c < values.size() && c < n; ++c) {
        const QVariant& v = values[c];
        Field& f = fields[r * size_t(n) + size_t(c)];
        if (!v.isValid() || v.isNull()) {
          f.size = kNull;
        } else if (v.typeId() == QMetaType::QString) {
          const QByteArray utf8 = v.toString().toUtf8();
          // An offset rather than a pointer, since texts may move as it grows. Berg followed by
          // Oslo gives offsets 0 and 4, each with size 4; an empty text has size 0 and is still
          // bound as text, not as null.
          f.offset = qint32(texts.size());
          f.size = qint32(utf8.size());
          texts.append(utf8);
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Bool) {
          // Booleans are stored as numbers, so the isBold value false becomes 0.
          f.number = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
          f.size = kNumber;
        }
      }
    }
    const bool withNames = !entries.empty();
    for (size_t i = 0; i < written.size(); ++i) {
      const size_t row = size_t(written[i].row);
      const QVariantList& values = valuesOf[row];
      add.Reset();
      bool bound = true;
      for (int c = 0; c < n && bound; ++c) {
        // These values depend on the line and not only on the person, so they are bound separately
        // after the loop; the name fields are skipped only when NameNewEntries has supplied them.
        if (c == kSeq || (withNames && (c == kName || c == kSurname))) continue;
        const Field& f = fields[row * size_t(n) + size_t(c)];
        // Parameters count from 1, hence c + 1. The view points into texts, which is complete
        // before the first insert and must not change while these run.
        if (f.size >= 0) bound = add.BindText(c + 1, QByteArrayView(texts.constData() + f.offset, f.size));
        else if (f.size == kNumber) bound = add.Bind(c + 1, f.number);
        else if (f.size == kNull || c >= values.size()) bound = add.Bind(c + 1, QVariant());
        else bound = add.Bind(c + 1, values[c]);
      }
      bound = bound && add.Bind(kSeq + 1, written[i].seq);
      if (withNames)
        bound = bound && add.Bind(kName + 1, entries[i].name) && add.Bind(kSurname + 1, entries[i].surname) &&
                add.Bind(n + 1, entries[i].stdSurname) && add.Bind(n + 2, entries[i].groupName);
      if (!bound || !add.Execute()) return fail(project->ErrorMessage());
      ++out.entries;
    }
  }
  if (!t.Commit()) return fail(project->ErrorMessage());
  // A walk that produced no entry counts as not written and carries an error, so a caller needs to
  // check only this flag.
  out.written = out.entries > 0;
  if (!out.written) out.error = QStringLiteral("the chosen person was not found among the selected ancestors");
  return out;
}

// Marks the ancestors of the chosen person, completes their marriages and event summaries, selects
// them and then writes them. The steps build on the working tables, so their order matters, and
// the check after the marking stops the run before anything in the project changes.
WriteOutcome GedcomImporter::LoadAncestors() {
  WriteOutcome out;
  if (!inMemoryDB) {
    out.error = QStringLiteral("no Gedcom file is loaded");
    return out;
  }
  MarkAncestors();
  RowSetPtr chosen = GetData(QStringLiteral("SELECT RelativeId, Generation FROM Ancestors WHERE Id = ?"), {aId});
  // The mark has to belong to this relative and stand at generation 0, that is, be the chosen
  // person and not one of the ancestors.
  if (!chosen || chosen->IsEmpty() || chosen->At(0, 0).IntegerValue() != rId || chosen->At(0, 1).IntegerValue() != 0) {
    // Without the chosen person's mark the selection would be an old one.
    out.error = QStringLiteral("the chosen person was not found among the selected ancestors");
    return out;
  }
  UpdateMarriages();
  UpdateEventSummary();
  SelectAncestors();
  // The entries and their group names reach the project file in one
  // commit: every commit re-encrypts each page it wrote.
  Database* project = Db().get();
  std::optional<Transaction> batch;
  // Without an open project the batch stays empty, and WriteAhnentafel returns the error for that
  // case.
  if (project && project->IsOpen()) batch.emplace(*project);
  bool named = false;
  out = WriteAhnentafel(true, &named);
  if (!out.written) return out;
  // Needed only when the names were not stored with the entries; it runs before the batch commits,
  // so names and entries still arrive together.
  if (!named) GroupMethods::AssignGroupNames(ImportProfile, rId);
  if (batch && !batch->Commit()) {
    // The earlier outcome says written, which no longer holds once the enclosing commit has
    // failed.
    out = WriteOutcome{};
    out.error = project->ErrorMessage();
    return out;
  }
  // Set only after the commit, so a failed load does not count as a change.
  MadeAChange = true;
  return out;
}

QString GedcomImporter::CompletionMessage(const WriteOutcome& outcome) {
  QString text = QStringLiteral("Gedcom load complete");
  // The sentence is added only when the walk cut a loop; each cut counts once, so a person who
  // loops on three lines adds 3.
  if (outcome.leftOut > 0)
    text += QStringLiteral("~%1 ancestor lines were left out because the file makes a person their own ancestor.")
                .arg(outcome.leftOut);
  return text;
}

// Returns an empty list both when the relative does not exist and when the select fails.
std::vector<RelativeChoice> RelativeChoiceOf(qint64 relativeId) {
  std::vector<RelativeChoice> out;
  RowSetPtr rs = GetData(QStringLiteral("Select Id, RelativeName from Relatives WHERE Id = ?"), {relativeId});
  for (int r = 0; rs && r < rs->RowCount(); ++r)
    out.push_back({rs->At(r, 0).IntegerValue(), rs->At(r, 1).StringValue()});
  return out;
}

// Each choice pairs a profile's name with the id of its relative, not with the profile's own id. A
// failed select gives an empty list.
std::vector<RelativeChoice> ProfileChoices() {
  std::vector<RelativeChoice> out;
  RowSetPtr rs = GetData(QStringLiteral("Select * FROM Profiles"));
  for (int r = 0; rs && r < rs->RowCount(); ++r)
    out.push_back(
        {rs->At(r, QStringLiteral("RelativeId")).IntegerValue(), rs->At(r, QStringLiteral("Name")).StringValue()});
  return out;
}

}  // namespace gedcom
