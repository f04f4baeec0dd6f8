// The read of a GEDCOM file into the working tables: its people and
// families, the marks of a chosen person's ancestors, their marriages and
// events, and the selection listed for the user. The write of that selection
// as an ahnentafel is GedcomAhnentafelWrite.cpp.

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

// The reused insert of the parser's rows.
struct GedcomImporter::Insert {
  // Prepared by the first AddAncestor, then reset and bound again for each later person. It
  // belongs to the database it was prepared on, so Insert is dropped whenever that database is
  // given up.
  Statement ancestor;
  // A negative id means that no family has named that parent.
  struct Parents {
    qint64 father = -1, mother = -1;
  };
  // The parents the families give each child (by GEDCOM id), when the load
  // works them out before adding the rows: a row then gets its parents in
  // its insert, and Step2 leaves alone the rows that already hold them.
  QHash<qint64, Parents> parentsOf;
  // Step2 compares its own result with these and skips an UPDATE that would change nothing.
  QHash<qint64, Parents> inserted;  // Ancestors Id -> the parents its insert gave it

  // Step2's links, keyed by the child's GEDCOM id in place of its row.
  void LinkParents(const Families& families) {
    // Must merge exactly as Step2 does, or rows are written twice. Later families win, but only
    // for the parents they name: a child listed first under father 5 and mother 6, then under
    // father 7 with no mother, ends with 7 and 6.
    for (const FamilyPtr& f : families) {
      for (qint64 child : f->ChildIds) {
        // The entry is made even if the family names neither parent. AddAncestor then takes -1 for
        // both and ignores the ids held in the person's own record.
        Parents& p = parentsOf[child];
        if (f->FatherId >= 0) p.father = f->FatherId;
        if (f->MotherId >= 0) p.mother = f->MotherId;
      }
    }
  }
};

// Defaulted here, where Insert is a complete type, because destroying the owned insert_ needs its
// full definition.
GedcomImporter::GedcomImporter() = default;
GedcomImporter::~GedcomImporter() = default;

// ------------------------------------------------------- working database

bool GedcomImporter::CreateTables() {
  // Returns false with an empty CreateTablesError when no database is open; after a failed
  // statement the text holds the database's message. Statements that ran before the failure stay
  // in effect.
  CreateTablesError.clear();
  if (!inMemoryDB || !inMemoryDB->IsOpen()) return false;
  // The order matters: SQLite applies page_size only while the database is still empty, and an
  // index needs its table. Everything created is guarded by "if not exists", so a second run does
  // no harm to rows already there.
  static const char* const statements[] = {
      "PRAGMA page_size = 4096",
      "PRAGMA cache_size = 20000",
      "PRAGMA journal_mode = MEMORY",
      "create table if not exists Marriages ( Id INTEGER, RelativeId INTEGER, FatherId INTEGER, MotherId INTEGER, "
      "MarriageDate TEXT, MarriageLocation TEXT, PRIMARY KEY (Id) );",
      "create table if not exists Ancestors ( Id INTEGER, RelativeId INTEGER, GedcomId  INTEGER, FatherId INTEGER, "
      "MotherId INTEGER, Generation INTEGER, Surname TEXT, GivenName TEXT, Sex TEXT, BirthDate TEXT, BirthLocation "
      "TEXT, SpouseId INTEGER, MarriageDate TEXT, MarriageLocation TEXT, DeathDate TEXT, DeathLocation TEXT, "
      "ResidenceList TEXT, EventSummary TEXT, Times_Marked INTEGER, PRIMARY KEY (Id) );",
      "create table if not exists gAncestors ( Id INTEGER, RelativeId INTEGER, GedcomId  INTEGER, FatherId INTEGER, "
      "MotherId INTEGER, Generation INTEGER, Surname TEXT, GivenName TEXT, Sex TEXT, BirthDate TEXT, BirthLocation "
      "TEXT, SpouseId INTEGER, MarriageDate TEXT, MarriageLocation TEXT, DeathDate TEXT, DeathLocation TEXT, "
      "EventSummary TEXT, Times_Marked INTEGER, Seq INTEGER, PRIMARY KEY (Id) );",
      // Every lookup of the steps goes by these.
      "create index if not exists AncestorsGedcomId on Ancestors (GedcomId)",
      "create index if not exists AncestorsRelativeId on Ancestors (RelativeId)",
      "create index if not exists gAncestorsRelative on gAncestors (RelativeId, GedcomId)",
      "create index if not exists MarriagesCouple on Marriages (FatherId, MotherId)",
  };
  for (const char* sql : statements) {
    if (!inMemoryDB->Execute(QString::fromLatin1(sql))) {
      CreateTablesError = QStringLiteral("In Memory Database: ") + inMemoryDB->ErrorMessage();
      return false;
    }
  }
  return true;
}

// Gives null when no database is open, so callers test the pointer before they read a row.
RowSetPtr GedcomImporter::GetData(const QString& sql, const Params& params) {
  if (!inMemoryDB || !inMemoryDB->IsOpen()) return nullptr;
  return inMemoryDB->Select(sql, params);
}

// Looks in Ancestors, which holds everyone loaded; the overload with two ids looks in gAncestors,
// the selection that SelectAncestors copies out.
RowSetPtr GedcomImporter::GetAncestor(qint64 gedcomId) {
  return GetData(QStringLiteral("SELECT * FROM Ancestors WHERE GedcomId = ?"), {gedcomId});
}

// The values are bound in the order of the question marks, GEDCOM id first, which is the reverse
// of the parameters.
RowSetPtr GedcomImporter::GetAncestor(qint64 relativeId, qint64 gedcomId) {
  return GetData(QStringLiteral("SELECT * FROM gAncestors WHERE GedcomId = ? and RelativeId = ?"),
                 {gedcomId, relativeId});
}

// ------------------------------------------------------------------- load

LoadOutcome GedcomImporter::LoadGedcom(QIODevice& in, QIODevice* filtered) { return Store(Parse(in, filtered)); }

// Uses no member and no database, which is what lets FileRead run it away from the window's
// thread. Results go only into the returned value, and Store turns them into tables.
ParsedFile GedcomImporter::Parse(QIODevice& in, QIODevice* filtered, const std::atomic<bool>* stop) {
  // The records are parsed as the filter hands over its lines.
  ParsedFile out;
  RecordParser parser(out.xrefs);
  const LineSink sink = [&parser](const QString& line, int code) { parser.Line(line, code); };
  // This call drives the whole parse: the parser sees each line as the filter passes it to the
  // sink. The persons and families are moved out whatever the status is; Store decides whether
  // they are used.
  out.filter = FilterGedcom(in, filtered, sink, stop);
  out.persons = std::move(parser.persons);
  out.families = std::move(parser.families);
  return out;
}

// Works in stages: turn down a file the filter did not pass, fill a new database beside the
// current one, and keep the new one only if it ends up with people in it. replaced is set only on
// that last path, so a caller can tell from it whether the working tables changed.
LoadOutcome GedcomImporter::Store(ParsedFile&& parsed) {
  LoadOutcome out;
  // Nothing of the records reaches the working database unless the whole
  // file passed.
  const FilterResult& fr = parsed.filter;
  xrefs_ = std::move(parsed.xrefs);
  switch (fr.status) {
    case FilterResult::NotUtf8:
      out.messages << QStringLiteral(
          "This file is not UTF-8 text (it looks like UTF-16). Save it as UTF-8 and load "
          "it again.");
      return out;
    case FilterResult::LineTooLong:
      out.messages
          << QStringLiteral("Line %1 of the file is longer than 1 MiB; the file was not loaded.").arg(fr.longLine);
      return out;
    // These three share one message. A file that FileRead could not open arrives here as
    // ReadFailed.
    case FilterResult::ReadFailed:
    case FilterResult::WriteFailed:
    case FilterResult::Stopped:
      out.messages << QStringLiteral("Filter Gedcom failed");
      out.messagesOverMain = true;
      return out;
    case FilterResult::Ok: break;
  }
  if (!fr.versionFound) {
    out.messages << QStringLiteral("Only Gedcom 5.5.1 format supported");
    return out;
  }

  // Opened under a local name first, so a failure here leaves inMemoryDB as it was.
  auto fresh = std::make_unique<Database>();
  if (!fresh->OpenInMemory()) {
    out.messages << QStringLiteral("In Memory Database: ") + fresh->ErrorMessage();
    return out;
  }
  // The old database is held until this function returns, so that a load that fails later can put
  // it back.
  std::unique_ptr<Database> previous = std::move(inMemoryDB);
  inMemoryDB = std::move(fresh);
  // insert_ goes first because its statement was prepared on the new database, which the move then
  // destroys.
  auto restore = [&] {
    insert_.reset();
    inMemoryDB = std::move(previous);
  };
  // AddAncestor skips each id found in this map, so ids left from an earlier load would keep
  // people of the new file out.
  rowOfGedcomId_.clear();
  if (!CreateTables()) {
    out.messages << CreateTablesError;
    restore();
    return out;
  }
  {
    // One transaction spans all the inserts; without it SQLite would commit after each row, which
    // is far slower.
    Transaction t(*inMemoryDB);
    insert_ = std::make_unique<Insert>();
    // Has to come before the first AddAncestor, which looks up the person's parents in parentsOf.
    insert_->LinkParents(parsed.families);
    // Each person is let go once its row is in: freed one by one between
    // the inserts, the parser's many small texts are cheap to return.
    while (!parsed.persons.empty()) {
      AddAncestor(parsed.persons.front());
      parsed.persons.pop_front();
    }
    // Runs after all persons are in, since it finds children through rowOfGedcomId_. It returns
    // nothing: a failed statement in it shows only in the database's error state, tested next.
    Step2(parsed.families);
    if (inMemoryDB->LastFailed() || !t.Commit()) {
      out.messages << QStringLiteral("In Memory Database: ") + inMemoryDB->ErrorMessage();
      restore();
      return out;
    }
  }
  insert_.reset();
  // Counts distinct ids whose row went in, and must be read before the map is cleared. Records
  // with the ids 4, 4 and 9 give 2, and a person whose insert failed is not counted.
  out.people = int(rowOfGedcomId_.size());
  rowOfGedcomId_.clear();
  // A file without people counts as a failed load, so the earlier tables return even though the
  // new ones were committed.
  if (out.people == 0) {
    out.messages << QStringLiteral("The file holds no person records.");
    restore();
    return out;
  }
  out.replaced = true;
  if (fr.replacedLines > 0)
    out.messages << QStringLiteral(
                        "%1 lines of the file held characters that are not UTF-8; they were read with "
                        "replacement characters.")
                        .arg(fr.replacedLines);
  return out;
}

// Parses lines already held in memory, classifying each with GetType, and adds the persons at
// once. The parents that families give are not worked out beforehand here; the caller passes the
// returned families to Step2 for that. The caller's list is emptied.
Families GedcomImporter::Step1(QStringList& lines) {
  RecordParser parser(xrefs_);
  for (const QString& line : lines) {
    parser.Line(line, GetType(line));
  }
  for (const Individual& p : parser.persons) AddAncestor(p);
  lines.clear();
  return std::move(parser.families);
}

// The first record with a given id wins; a later one with the same id is ignored. Parents found by
// LinkParents take the place of those in the record.
void GedcomImporter::AddAncestor(const Individual& person) {
  if (!inMemoryDB || rowOfGedcomId_.contains(person.GedcomId)) return;
  QString surname = AhnentafelMethods::FixSurname(person.Surname);
  // Tested after FixSurname, so a surname which that call reduces to nothing gets the placeholder
  // too.
  if (surname.isEmpty()) surname = kPlaceholder;
  const QString given = person.GivenName.isEmpty() ? kPlaceholder : person.GivenName;
  QString residences;
  for (const Fact& r : person.Residences) {
    const QString text = r.ToString();
    // "no fact" is skipped as a residence without content. Each other one ends with kEol, so the
    // list can later be appended to a summary as it stands.
    if (text != QLatin1String("no fact")) residences += AddEvent(EventResidence, text, QString());
  }
  if (!insert_) insert_ = std::make_unique<Insert>();
  Statement& st = insert_->ancestor;
  // Prepared once per Insert. The literal -1 for RelativeId marks the row as belonging to no
  // selection, and Times_Marked starts at 0, from where MarkAncestors counts.
  if (!st.IsValid())
    st = inMemoryDB->Prepare(QStringLiteral(
        "INSERT INTO Ancestors (RelativeId, GedcomId, FatherId, MotherId, Generation, Surname, GivenName, Sex, "
        "BirthDate, BirthLocation, SpouseId, MarriageDate, MarriageLocation, DeathDate, DeathLocation, "
        "ResidenceList, EventSummary, Times_Marked) VALUES (-1, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, '', '', ?, ?, ?, ?, "
        "0)"));
  if (!st.IsValid()) return;
  const auto linked = insert_->parentsOf.constFind(person.GedcomId);
  const bool hasLinks = linked != insert_->parentsOf.constEnd();
  const qint64 father = hasLinks ? linked->father : person.FatherId;
  const qint64 mother = hasLinks ? linked->mother : person.MotherId;
  // SQLite refuses new values on a statement that has run and not been reset.
  st.Reset();
  // Thirteen values in the order of the question marks. The spouse and marriage columns between
  // birth and death are literals in the SQL, so they take no place here.
  st.BindAll({person.GedcomId, father, mother, person.Generation, StringFunctions::NoDoubleQuote(surname),
              StringFunctions::NoDoubleQuote(given), person.Sex, person.Birth.Fact_Date_Text, person.Birth.Place,
              person.Death.Fact_Date_Text, person.Death.Place, residences, person.EventSummary});
  // A person whose row cannot be added is left out; the load goes on.
  if (!st.Execute()) {
    inMemoryDB->ClearError();
    return;
  }
  // Read straight after the insert, because the next insert into any table changes it.
  const qint64 row = inMemoryDB->LastInsertId();
  rowOfGedcomId_.insert(person.GedcomId, row);
  // Only rows that got their parents from parentsOf are noted; for any other row Step2 has nothing
  // to compare with and writes the parents itself.
  if (hasLinks) insert_->inserted.insert(row, {father, mother});
}

// Adds one Marriages row per family and gives the children their parents. Parents are gathered
// over all families first, so a child listed in several is updated once at most.
void GedcomImporter::Step2(const Families& families) {
  if (!inMemoryDB) return;
  Statement marriage = inMemoryDB->Prepare(
      QStringLiteral("INSERT INTO Marriages (FatherId, MotherId, MarriageDate, MarriageLocation) VALUES (?, ?, ?, ?)"));
  if (!marriage.IsValid()) return;
  struct Parents {
    qint64 father = -1, mother = -1;
  };
  // Keyed by the table's row Id, not the GEDCOM id. QHash has no fixed order of iteration, so
  // order keeps the rows in the sequence in which the families first name them.
  QHash<qint64, Parents> links;  // Ancestors Id -> parents
  std::vector<qint64> order;
  for (const FamilyPtr& f : families) {
    // Families are inserted in file order, so the lowest Id for a couple is their first record;
    // UpdateMarriages relies on that. A family without children gets its row as well.
    marriage.Reset();
    marriage.BindAll({f->FatherId, f->MotherId, f->Marriage.Fact_Date_Text, f->Marriage.Place});
    if (!marriage.Execute()) return;
    for (qint64 child : f->ChildIds) {
      const auto row = rowOfGedcomId_.constFind(child);
      // A family may name a child that has no record, or whose row could not be added.
      if (row == rowOfGedcomId_.constEnd()) continue;
      auto it = links.find(row.value());
      if (it == links.end()) {
        it = links.insert(row.value(), Parents{});
        order.push_back(row.value());
      }
      // A family that does not name a parent leaves a known one in place.
      if (f->FatherId >= 0) it->father = f->FatherId;
      if (f->MotherId >= 0) it->mother = f->MotherId;
    }
  }
  Statement update =
      inMemoryDB->Prepare(QStringLiteral("UPDATE Ancestors SET FatherId = ?, MotherId = ? WHERE Id = ?"));
  if (!update.IsValid()) return;
  for (qint64 id : order) {
    const Parents p = links.value(id);
    if (insert_) {
      const auto done = insert_->inserted.constFind(id);
      // After LinkParents both merges have seen the same families in the same order, so the pairs
      // agree and no UPDATE is needed.
      if (done != insert_->inserted.constEnd() && done->father == p.father && done->mother == p.mother) continue;
    }
    update.Reset();
    update.BindAll({p.father, p.mother, id});
    if (!update.Execute()) return;
  }
}

namespace {
// The birth year the person list shows, as Utilities::ToYear reads it. A
// date made of ASCII letters, digits and separators is read here without
// splitting; any other goes through ToYear itself.
QString BirthYear(const QString& date) {
  const QChar* d = date.constData();
  const qsizetype n = date.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i <= n; ++i) {
    // A separator is supplied one place past the end, so the last piece is closed like the others.
    // In "12 MAR 1850" the pieces start at 0, 3 and 7; at i = 11 the last is four long and "1850"
    // is returned.
    const char16_t c = i < n ? d[i].unicode() : u'/';
    if (c == u'-' || c == u' ' || c == u'/') {
      if (i - start == 4) {
        bool digits = true, zero = true;
        for (qsizetype k = start; k < i; ++k) {
          const char16_t e = d[k].unicode();
          if (e < u'0' || e > u'9') digits = false;
          else if (e != u'0') zero = false;
        }
        // A piece of four that is not all digits, such as "JUNE", is left to ToYear for the whole
        // date.
        if (!digits) return Utilities::ToYear(date);
        // The first piece of four digits wins. "0000" is not taken as a year, and the scan goes on
        // behind it.
        if (!zero) return date.mid(start, 4);
      }
      start = i + 1;
    } else if (c >= 0x80) {
      // Reached only if no year was found before this character, since a year ends the scan at
      // once.
      return Utilities::ToYear(date);
    }
  }
  // Without a piece of four digits the year is empty and the list shows just the "b. " prefix.
  return QString();
}
}  // namespace

// Reads everyone in Ancestors and returns them sorted by the text "Surname, GivenName". The list
// is empty when no database is open or the read fails.
std::vector<PersonListRow> GedcomImporter::PersonList() {
  std::vector<PersonListRow> rows;
  if (!inMemoryDB || !inMemoryDB->IsOpen()) return rows;
  inMemoryDB->ClearError();
  Statement st = inMemoryDB->Prepare(QStringLiteral("SELECT Id, Surname, GivenName, BirthDate FROM Ancestors"));
  if (!st.IsValid()) return rows;
  QStringList names;
  while (st.Next()) {
    PersonListRow row;
    row.id = st.Int(0);
    row.name = st.Text(1) + QStringLiteral(", ") + st.Text(2);
    row.born = QStringLiteral("b. ") + BirthYear(st.Text(3));
    names << row.name;
    rows.push_back(std::move(row));
  }
  // A read that breaks off gives no list at all, not the part that had arrived.
  if (st.Failed()) return {};
  // Decided once from all the names, so that every pair is compared in the same way, by number or
  // by text.
  const bool numeric = Utilities::IsNumericColumn(names);
  // Each name's sort key is made once; compared, the keys give
  // ListboxSort's order, and the sort stays stable on equal names.
  struct Keyed {
    std::u32string text;
    double number = 0;
    size_t row = 0;
  };
  // Only the keys are sorted; each carries the index of its row, so the rows themselves are moved
  // just once, at the end.
  std::vector<Keyed> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    keys[i].row = i;
    if (numeric) keys[i].number = Utilities::SortNumber(rows[i].name);
    else keys[i].text = Utilities::TextSortKey(rows[i].name);
  }
  if (numeric)
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyed& a, const Keyed& b) { return Utilities::CompareNumbers(a.number, b.number) < 0; });
  else std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) { return a.text < b.text; });
  std::vector<PersonListRow> sorted;
  sorted.reserve(rows.size());
  // Each index occurs once among the keys, so no row is moved from twice. After this loop rows
  // holds only emptied entries.
  for (const Keyed& k : keys) sorted.push_back(std::move(rows[k.row]));
  return sorted;
}

// ---------------------------------------------------------------- marking

void GedcomImporter::MarkAncestors() {
  if (!ImportProfile || !inMemoryDB) return;
  Database& db = *inMemoryDB;
  // aId is a row Id of Ancestors, while parents are linked by GEDCOM id, so the walk needs the
  // chosen person's GEDCOM id first.
  RowSetPtr chosen = db.Select(QStringLiteral("SELECT GedcomId FROM Ancestors WHERE Id = ?"), {aId});
  if (!chosen || chosen->IsEmpty()) return;
  const qint64 first = chosen->At(0, 0).IntegerValue();
  WorkBatch batch(db);
  // The chosen person is generation 0 and is written here; the loop at the end writes only people
  // the walk met as a parent.
  if (!db.Execute(QStringLiteral("UPDATE Ancestors SET RelativeId = ?, Generation = 0 WHERE Id = ?"), {rId, aId}))
    return;
  Statement find = db.Prepare(QStringLiteral(
      "SELECT Id, FatherId, MotherId, Times_Marked FROM Ancestors WHERE GedcomId = ? ORDER BY Id LIMIT 1"));
  Statement mark =
      db.Prepare(QStringLiteral("UPDATE Ancestors SET RelativeId = ?, Generation = ?, Times_Marked = ? WHERE Id = ?"));
  if (!find.IsValid() || !mark.IsValid()) return;
  // Each person's row is read once; the marks are kept here and written
  // once per person when the walk ends, however often it met them.
  struct Person {
    qint64 row = -1, father = -1, mother = -1, times = 0, generation = 0;
    bool marked = false;
  };
  QHash<qint64, Person> people;  // GEDCOM id -> row and marks
  // Returns null for an id without a row. The pointer leads into the hash, and a later lookUp that
  // inserts a person may move the entries, so it must not be kept across calls.
  auto lookUp = [&](qint64 gedcomId) -> Person* {
    auto it = people.find(gedcomId);
    if (it != people.end()) return &it.value();
    find.Reset();
    find.BindAll({gedcomId});
    if (!find.Next()) return nullptr;
    Person p;
    p.row = find.Int(0);
    p.father = find.Int(1);
    p.mother = find.Int(2);
    p.times = find.Int(3);
    return &people.insert(gedcomId, p).value();
  };
  // The lowest generation this walk reached each person at.
  QHash<qint64, qint64> generation;
  // With 0 recorded at the start, a chosen person who turns up among their own ancestors stays at
  // generation 0.
  generation.insert(first, 0);
  std::deque<qint64> queue{first};
  while (!queue.empty()) {
    const qint64 child = queue.front();
    const Person* c = lookUp(child);
    if (!c) break;
    // Copied out now, because looking up the parents below may insert into people and leave c
    // dangling.
    const qint64 mother = c->mother;
    const qint64 father = c->father;
    const qint64 childGeneration = generation.value(child, 0);
    // Goes breadth first, mother before father. A parent id that is negative or has no row ends
    // that line.
    for (const qint64 parent : {mother, father}) {
      if (parent < 0) continue;
      Person* p = lookUp(parent);
      if (!p) continue;
      // Counts each time the person is met, not each distinct child: someone reached twice is
      // queued twice, and their parents are then counted twice as well.
      const qint64 times = p->times + 1;
      qint64 g = childGeneration + 1;
      auto it = generation.find(parent);
      // Keeps the nearest distance: a person met at generation 3 on one line and 5 on another is
      // stored as 3.
      if (it != generation.end()) g = std::min(g, it.value());
      generation.insert(parent, g);
      p->times = times;
      p->generation = g;
      p->marked = true;
      // The limit ends the walk when the file makes someone their own ancestor. With a count that
      // starts at 0 a person is queued as a parent nine times; the tenth meeting is counted but
      // goes no further.
      if (times < 10) queue.push_back(parent);
    }
    queue.pop_front();
  }
  for (const Person& p : std::as_const(people)) {
    if (!p.marked) continue;
    mark.Reset();
    mark.BindAll({rId, p.generation, p.times, p.row});
    if (!mark.Execute()) return;
  }
}

void GedcomImporter::UpdateMarriages() {
  if (!inMemoryDB) return;
  Database& db = *inMemoryDB;
  // Takes the rows that MarkAncestors gave this rId. Their order by Id matters, since a later
  // child's couple overwrites an earlier one on a shared parent.
  RowSetPtr rows = db.Select(
      QStringLiteral("SELECT Id, FatherId, MotherId, GedcomId, Generation From Ancestors where RelativeId = ? ORDER BY "
                     "Id"),
      {rId});
  if (!rows || rows->IsEmpty()) return;
  WorkBatch batch(db);
  // The old summaries are emptied here and built again by UpdateEventSummary, which also reads the
  // spouse and marriage columns set below and so has to run after this.
  if (!db.Execute(QStringLiteral("UPDATE Ancestors SET EventSummary = '' WHERE RelativeId = ?"), {rId})) return;
  Statement marriage = db.Prepare(QStringLiteral(
      "SELECT MarriageDate, MarriageLocation FROM Marriages WHERE FatherId = ? AND MotherId = ? ORDER BY Id LIMIT 1"));
  Statement find =
      db.Prepare(QStringLiteral("SELECT Id, Generation FROM Ancestors WHERE GedcomId = ? ORDER BY Id LIMIT 1"));
  Statement set = db.Prepare(
      QStringLiteral("UPDATE Ancestors SET SpouseId = ?, MarriageDate = ?, MarriageLocation = ? WHERE Id = ?"));
  if (!marriage.IsValid() || !find.IsValid() || !set.IsValid()) return;
  // A person has one row (the load adds each GEDCOM id once), so a parent
  // among the marked rows is found here; any other goes to the table.
  struct Row {
    qint64 id, generation;
  };
  QHash<qint64, Row> marked;
  marked.reserve(rows->RowCount());
  for (int r = 0; r < rows->RowCount(); ++r)
    marked.insert(rows->At(r, 3).IntegerValue(), Row{rows->At(r, 0).IntegerValue(), rows->At(r, 4).IntegerValue()});
  auto rowOf = [&](qint64 gedcomId) -> qint64 {
    const auto it = marked.constFind(gedcomId);
    // A parent whose generation is negative is treated like one without a row, here and in the
    // query below.
    if (it != marked.constEnd()) return it->generation >= 0 ? it->id : -1;
    find.Reset();
    find.BindAll({gedcomId});
    return find.Next() && find.Int(1) >= 0 ? find.Int(0) : -1;
  };
  // A couple's marriage is looked up once, however many children they have.
  QHash<QPair<qint64, qint64>, QPair<QString, QString>> marriages;
  struct Spouse {
    qint64 gedcomId;
    QString date, place;
    bool operator==(const Spouse&) const = default;
  };
  QHash<qint64, Spouse> written;  // row -> what this pass last wrote there
  for (int r = 0; r < rows->RowCount(); ++r) {
    const qint64 father = rows->At(r, 1).IntegerValue();
    const qint64 mother = rows->At(r, 2).IntegerValue();
    // A spouse can be set only where the child's row names both parents.
    if (father < 0 || mother < 0) continue;
    auto m = marriages.constFind({father, mother});
    if (m == marriages.constEnd()) {
      marriage.Reset();
      marriage.BindAll({father, mother});
      QPair<QString, QString> found;
      // If no family record matches, the empty pair is cached too, so the couple is not searched
      // for again; the spouse ids are still written, with an empty date and place.
      if (marriage.Next()) found = {marriage.Text(0), marriage.Text(1)};
      m = marriages.insert({father, mother}, found);
    }
    const qint64 fatherRow = rowOf(father);
    const qint64 motherRow = rowOf(mother);
    // Either both partners are written or neither.
    if (fatherRow < 0 || motherRow < 0) continue;
    // Each partner's row gets the other's GEDCOM id. For father 12 in row 3 and mother 15 in row
    // 8, row 3 gets SpouseId 15 and row 8 gets 12.
    for (const auto& [row, spouse] : {std::pair{fatherRow, mother}, std::pair{motherRow, father}}) {
      // Siblings name their parents again; a row that already holds these
      // values from this pass is not written again.
      const Spouse now{spouse, m->first, m->second};
      auto last = written.find(row);
      // Compares with the latest write only. A father whose children alternate between two mothers
      // is written at each change, and the couple of the last child stays.
      if (last != written.end() && *last == now) continue;
      set.Reset();
      if (!set.Bind(1, spouse) || !set.Bind(2, m->first) || !set.Bind(3, m->second) || !set.Bind(4, row) ||
          !set.Execute())
        return;
      if (last != written.end()) *last = now;
      else written.insert(row, now);
    }
  }
}

// Gives one finished line of a summary, or nothing when both texts are blank, so callers can
// append the result without a test. Parents "Ann Lee" and "Tom Lee" give "- Parents:  Ann Lee and
// Tom Lee" and kEol.
QString GedcomImporter::AddEvent(eEventType type, const QString& first, const QString& second) {
  if (first.trimmed().isEmpty() && second.trimmed().isEmpty()) return QString();
  // Built in one buffer: a summary is made of many of these.
  auto line = [](QLatin1StringView head, const QString& a, QLatin1StringView middle, const QString& b) {
    QString text;
    text.reserve(head.size() + a.size() + middle.size() + b.size() + kEol.size());
    text.append(head).append(a).append(middle).append(b).append(kEol);
    return text;
  };
  switch (type) {
    case EventBirth: return line(QLatin1StringView("- Birth:  "), first, QLatin1StringView(" in "), second);
    case EventMarriage: return line(QLatin1StringView("- Marriage:  "), first, QLatin1StringView(" in "), second);
    // No heading is put in front, and second is not used. AddAncestor calls this for each
    // residence and stores the joined lines.
    case EventResidence: return first + kEol;
    case EventDeath: return line(QLatin1StringView("- Death:  "), first, QLatin1StringView(" in "), second);
    case EventParents: return line(QLatin1StringView("- Parents:  "), first, QLatin1StringView(" and "), second);
    case EventSpouse: return line(QLatin1StringView("- Spouse:  "), first, QLatin1StringView(), QString());
    default: return QString();
  }
}

// Builds the text of each marked person from the columns the earlier steps filled. All rows are
// read first, then the names are resolved and the summaries written.
void GedcomImporter::UpdateEventSummary() {
  if (!inMemoryDB) return;
  Database& db = *inMemoryDB;
  // Only the marked rows are copied out, so only they need a summary.
  Statement read =
      db.Prepare(QStringLiteral("Select Id, GivenName, Surname, FatherId, MotherId, BirthDate, "
                                "BirthLocation, SpouseId, MarriageDate, MarriageLocation, "
                                "ResidenceList, DeathDate, DeathLocation, GedcomId From Ancestors WHERE "
                                "RelativeId = ? ORDER BY Id"));
  Statement name =
      db.Prepare(QStringLiteral("SELECT GivenName, Surname FROM Ancestors WHERE GedcomId = ? ORDER BY Id LIMIT 1"));
  Statement set = db.Prepare(QStringLiteral("UPDATE Ancestors SET EventSummary = ? WHERE Id = ?"));
  if (!read.IsValid() || !name.IsValid() || !set.IsValid() || !read.Bind(1, rId)) return;
  // These are the column numbers of the SELECT above; a change to its column list has to be made
  // here in the same order.
  enum {
    kId,
    kGiven,
    kSurname,
    kFather,
    kMother,
    kBirthDate,
    kBirthPlace,
    kSpouse,
    kMarriageDate,
    kMarriagePlace,
    kResidences,
    kDeathDate,
    kDeathPlace,
    kGedcomId
  };
  struct Row {
    qint64 id, father, mother, spouse;
    QString display, birthDate, birthPlace, marriageDate, marriagePlace, residences, deathDate, deathPlace;
  };
  std::vector<Row> rows;
  // Parents and spouses are named again and again; names do not change
  // here. A person has one row (the load adds each GEDCOM id once), so the
  // marked people are named from their own rows.
  QHash<qint64, QString> names;
  while (read.Next()) {
    Row r{read.Int(kId),
          read.Int(kFather),
          read.Int(kMother),
          read.Int(kSpouse),
          DisplayName(read.Text(kGiven), read.Text(kSurname)),
          read.Text(kBirthDate),
          read.Text(kBirthPlace),
          read.Text(kMarriageDate),
          read.Text(kMarriagePlace),
          read.Text(kResidences),
          read.Text(kDeathDate),
          read.Text(kDeathPlace)};
    const qint64 gedcomId = read.Int(kGedcomId);
    // nameOf turns away ids of zero and below, so storing a name under one would serve nothing.
    if (gedcomId > 0 && !names.contains(gedcomId)) names.insert(gedcomId, r.display);
    rows.push_back(std::move(r));
  }
  if (read.Failed()) return;
  // Ends the SELECT before the updates below change the table it reads.
  read.Reset();
  auto nameOf = [&](qint64 gedcomId) {
    if (gedcomId <= 0) return QString();
    auto it = names.constFind(gedcomId);
    if (it != names.constEnd()) return it.value();
    name.Reset();
    name.BindAll({gedcomId});
    // A person without a row is remembered as an empty name, so the query is not repeated for
    // them.
    const QString display = name.Next() ? DisplayName(name.Text(0), name.Text(1)) : QString();
    names.insert(gedcomId, display);
    return display;
  };
  WorkBatch batch(db);
  QString summary;
  for (const Row& r : rows) {
    summary.resize(0);  // keeps its room for the next row
    summary.append(r.display).append(kEol);
    // A missing parent, such as id -1, gives an empty name; if both are missing AddEvent returns
    // nothing and the summary has no such line. The same holds for the spouse.
    summary.append(AddEvent(EventParents, nameOf(r.father), nameOf(r.mother)));
    summary.append(AddEvent(EventBirth, r.birthDate, r.birthPlace));
    summary.append(AddEvent(EventSpouse, nameOf(r.spouse), QString()));
    summary.append(AddEvent(EventMarriage, r.marriageDate, r.marriagePlace));
    // Added as it is, since each residence already ends with its own kEol.
    summary.append(r.residences);
    summary.append(AddEvent(EventDeath, r.deathDate, r.deathPlace));
    set.Reset();
    if (!set.Bind(1, summary) || !set.Bind(2, r.id) || !set.Execute()) return;
  }
}

// Copies the marked people into gAncestors and clears their marks in Ancestors. It needs the
// spouses, marriages and summaries in place, because they are copied as they stand.
void GedcomImporter::SelectAncestors() {
  if (!inMemoryDB) return;
  Database& db = *inMemoryDB;
  // With nobody marked, the selection already in gAncestors is left as it was. The count always
  // comes back as one row, so only a null result needs a test.
  RowSetPtr marked = db.Select(QStringLiteral("SELECT count(*) FROM Ancestors WHERE RelativeId = ?"), {rId});
  if (!marked || marked->At(0, 0).IntegerValue() == 0) return;
  Transaction t(db);
  // The order is fixed: the copy has to come before the UPDATE, which clears the RelativeId both
  // select by. The chain stops at the first failure, and Commit is reached only if all three
  // succeed. Generations 0 to 15 are taken, sixteen in all; people further back keep their marks
  // in Ancestors.
  const bool ok =
      db.Execute(QStringLiteral("Delete from gAncestors")) &&
      db.Execute(QStringLiteral(
                     "INSERT INTO gAncestors (RelativeId, GedcomId, FatherId, MotherId, Generation, Surname, "
                     "GivenName, Sex, BirthDate, BirthLocation, SpouseId, MarriageDate, MarriageLocation, DeathDate, "
                     "DeathLocation, EventSummary, Times_Marked) SELECT ?, GedcomId, FatherId, MotherId, Generation, "
                     "Surname, GivenName, Sex, BirthDate, BirthLocation, SpouseId, MarriageDate, MarriageLocation, "
                     "DeathDate, DeathLocation, EventSummary, Times_Marked FROM Ancestors WHERE RelativeId = ? AND "
                     "Generation <= 15 ORDER BY Id"),
                 {rId, rId}) &&
      db.Execute(QStringLiteral("UPDATE Ancestors SET RelativeId = -1, Generation = -1, Times_Marked = -1, SpouseId = "
                                "-1, MarriageDate = '', MarriageLocation = '', EventSummary = '' WHERE RelativeId = ? "
                                "AND Generation <= 15"),
                 {rId});
  if (!ok) return;
  t.Commit();
  App().LoadMySurnames();
}

// ------------------------------------------------------------------ write

}  // namespace gedcom
