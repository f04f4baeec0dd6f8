#pragma once
// The GEDCOM import's working state and every step behind its window: the
// in-memory working database of one loaded file, the record parser, the
// parent links, the ancestor marking and selection, the event summaries and
// the writing of the chosen relative's ahnentafel.

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "import/gedcom/GedcomLines.h"
#include "import/gedcom/GedcomRecords.h"

class Profile;
class QIODevice;

namespace gedcom {

// The end-of-line sequence of the multi-line texts (residences, summaries).
inline const QString kEol = QStringLiteral("\n");

// Ahnentafel numbers from here up (generation 17 on) are not written.
constexpr qint64 kFirstUnwrittenSeq = 65536;

// One row of the window's person list.
struct PersonListRow {
  QString name;  // "Surname, GivenName"
  QString born;  // "b. " and the birth year
  qint64 id = -1;
};

struct LoadOutcome {
  bool replaced = false;  // a new working database took the old one's place
  int people = 0;
  QStringList messages;           // to show, in order
  bool messagesOverMain = false;  // "Filter Gedcom failed" goes over the main window
};

struct WriteOutcome {
  bool written = false;
  int entries = 0;  // Ahnentafels rows added
  int leftOut = 0;  // branches ended because a person was their own ancestor
  QString error;    // why nothing was written
};

// What the read of a file gives before any row is written: the filter's
// verdict and the parser's people and families. Made on any thread: it
// touches no connection.
struct ParsedFile {
  FilterResult filter;
  XrefTable xrefs;
  std::deque<Individual> persons;
  Families families;
};

// A relative the window offers to pair with a GEDCOM person.
struct RelativeChoice {
  qint64 id = -1;
  QString name;  // as stored
};
// The relative of this id; empty when there is none.
std::vector<RelativeChoice> RelativeChoiceOf(qint64 relativeId);
// Each profile's own relative under the profile's name, in the order the
// table gives them.
std::vector<RelativeChoice> ProfileChoices();

class GedcomImporter {
 public:
  GedcomImporter();
  ~GedcomImporter();
  GedcomImporter(const GedcomImporter&) = delete;
  GedcomImporter& operator=(const GedcomImporter&) = delete;

  qint64 aId = -1;
  qint64 rId = -1;
  // The profile the ancestors are marked and named for (the current one).
  std::shared_ptr<Profile> ImportProfile;
  bool MadeAChange = false;
  std::unique_ptr<Database> inMemoryDB;

  // ---- Working database
  bool CreateTables();        // on inMemoryDB; false with a message on error
  QString CreateTablesError;  // "In Memory Database: " and the engine's message
  RowSetPtr GetData(const QString& sql, const Params& params = {});
  RowSetPtr GetAncestor(qint64 gedcomId);
  RowSetPtr GetAncestor(qint64 relativeId, qint64 gedcomId);

  // ---- Load: filter, parse, rows, links. The previous working database
  // stays unless the new file got past every check and held people.
  // LoadGedcom is Parse and then Store, on the caller's thread.
  LoadOutcome LoadGedcom(QIODevice& in, QIODevice* filtered);
  // The filter and the parser, which write no row; a read stopped through
  // stop gives a filter status of Stopped.
  static ParsedFile Parse(QIODevice& in, QIODevice* filtered, const std::atomic<bool>* stop = nullptr);
  // The rows and links of a parsed file written to a new working database,
  // on the thread the working database is used on.
  LoadOutcome Store(ParsedFile&& parsed);
  Families Step1(QStringList& lines);
  void AddAncestor(const Individual& person);
  void Step2(const Families& families);
  // Every person of the working database, sorted by name as the list shows them.
  std::vector<PersonListRow> PersonList();

  // ---- Load Ancestors, in order: marking, marriages, summaries, selection, write.
  void MarkAncestors();
  void UpdateMarriages();
  static QString AddEvent(StringFunctions::eEventType type, const QString& first, const QString& second);
  void UpdateEventSummary();
  void SelectAncestors();
  WriteOutcome Convert2Ahnentafel();
  static DatabaseRow SetRowValues(const RowSet& rows);
  // The whole sequence for the pairing aId / rId, ending with the group names.
  WriteOutcome LoadAncestors();

  // The text of the completion message of a write.
  static QString CompletionMessage(const WriteOutcome& outcome);

 private:
  XrefTable xrefs_;
  struct Insert;
  std::unique_ptr<Insert> insert_;
  QHash<qint64, qint64> rowOfGedcomId_;  // GEDCOM id -> Ancestors Id
  struct WriteCache;
  // Convert2Ahnentafel; with named, the entries are stored with the names
  // the group naming gives them, and *named says whether that was done.
  WriteOutcome WriteAhnentafel(bool named, bool* wasNamed);
  // SetRowValues for the entry number seq, through the write's cache: the
  // values of EntryColumns() in that order.
  static QVariantList SetRowValues(const RowSet& rows, qint64 seq, WriteCache& cache);
  static const QStringList& EntryColumns();
  enum EntryColumn { kSeq = 1, kSurname = 2, kName = 3 };
  // What a compact value of the write holds, where it holds no text.
  enum : qint32 { kNull = -1, kNumber = -2, kOther = -3 };
};

}  // namespace gedcom
