// The project database schema: connection settings, the 26 tables, their
// indexes and the column upgrades of older files. Every step can run again on
// a database that already has its object, so one run brings a file of any
// older layout to the current schema. The names and declared types below are
// the stored format of every project file.

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

#include "core/IndexBuild.h"
#include "core/IndexNames.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"

namespace {

enum class StepKind { Statement, Index, Column, Replaced };

struct SchemaStep {
  StepKind kind;
  const char* a;  // statement text, index name, column, or replaced index
  const char* b;  // index definition, table, or the index that replaces it
  const char* c;  // declared type of an added column
};

constexpr SchemaStep Exec(const char* sql) { return {StepKind::Statement, sql, nullptr, nullptr}; }
constexpr SchemaStep Index(const char* name, const char* definition) {
  return {StepKind::Index, name, definition, nullptr};
}
constexpr SchemaStep Column(const char* column, const char* table, const char* type) {
  return {StepKind::Column, column, table, type};
}
// The old index goes once the one that replaces it exists, so that the
// reads keep a narrow index while the wide one is built.
constexpr SchemaStep Replaced(const char* old, const char* by) { return {StepKind::Replaced, old, by, nullptr}; }

// In the order they run: within a table, the create, an old object's drop,
// the upgrades, then the indexes.
constexpr std::array kSchemaSteps{
    Exec("PRAGMA foreign_keys = ON"),
    // No "PRAGMA page_size = 4096": under the cipher's fixed page size it
    // leaves a new file unreadable, so the file keeps the cipher's page size.
    // The cache is therefore given in KiB (SetCacheSize).

    Exec("create table if not exists Conversion ( Id INTEGER, Step INTEGER, Description TEXT, Completed INTEGER, "
         "ElapsedTime INTEGER, PRIMARY KEY (Id) );"),

    Exec("create table if not exists AssociatedGroups ( Id INTEGER, AssociatedGroup TEXT, MRCAGroup TEXT, "
         "PRIMARY KEY (Id) );"),
    Index("aGroupIdx", "AssociatedGroups (AssociatedGroup)"),

    Exec("create table if not exists Ahnentafels ( Id INTEGER, RelativeId INTEGER, Seq INTEGER, Surname TEXT, "
         "Name TEXT, Sex TEXT, BirthYear INTEGER, BirthPlace TEXT, MarriageYear INTEGER, MarriagePlace TEXT, "
         "DeathYear INTEGER, DeathPlace TEXT, EventSummary TEXT, StdSurname TEXT, GroupName TEXT, isBold INTEGER, "
         "FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), PRIMARY KEY (Id) );"),
    Index("RAIndex", "Ahnentafels (RelativeId, Seq)"),
    // Whether a relative has an ahnentafel, for the lists' rows: one entry a
    // relative, where RAIndex holds every ancestor's and outgrows the page
    // cache of a large project. Seq is a column of it so that the reads,
    // which repeat the term, take it from the index alone.
    Index(IndexNames::kAhnRoot, "Ahnentafels (RelativeId, Seq) WHERE Seq = 1"),
    // A group's holders in entry order from the index alone, without a
    // fetch of each entry (it replaces the index of GroupName only).
    Index("GACover", "Ahnentafels (GroupName, Id, RelativeId)"),
    Replaced("GAIndex", "GACover"),
    Index("SurnameIndex", "Ahnentafels (StdSurname)"),
    Index("bpIndex", "Ahnentafels (BirthPlace)"),
    Index("dpIndex", "Ahnentafels (DeathPlace)"),

    Exec("create table if not exists FalsePositiveSegments ( Id INTEGER, ProfileId INTEGER, Chr INTEGER, "
         "StartPoint REAL, EndPoint REAL, PRIMARY KEY (Id) );"),
    Column("ProfileId", "FalsePositiveSegments", "Integer"),

    Exec("create table if not exists Gaps ( Id INTEGER, ProfileId INTEGER, GapName TEXT, Side TEXT, Chr INTEGER, "
         "StartPoint REAL, EndPoint REAL, GroupName TEXT, Confirmed INTEGER, Ancestor TEXT, PRIMARY KEY (Id) );"),
    Column("Confirmed", "Gaps", "Integer NOT NULL Default 0"),
    Column("Ancestor", "Gaps", "String"),
    Index("gapIndex", "Gaps (ProfileId, Chr, StartPoint, EndPoint)"),

    Exec("drop table if exists GroupNames"),

    Exec("create table if not exists GroupColors ( Id INTEGER, GroupName TEXT, ColorMe TEXT, PRIMARY KEY (Id) );"),
    Index("ColorIdx", "GroupColors (GroupName)"),

    Exec("create table if not exists ImportList ( Id INTEGER, ProfileId INTEGER, TemplateName TEXT, "
         "ImportDate TEXT, Added INTEGER, ElapsedTime INTEGER, FOREIGN KEY(ProfileId) REFERENCES Profiles(Id), "
         "PRIMARY KEY (Id) );"),

    // An import of a file while it runs (no key to the profile: a profile's
    // deletion never waits on it).
    Exec("create table if not exists ImportsUnderWay ( Id INTEGER, ProfileId INTEGER, ImportFile TEXT, "
         "LinesRead INTEGER, DateStarted TEXT, PRIMARY KEY (Id) );"),

    Exec("create table if not exists Locations ( Id INTEGER, Location TEXT, City TEXT, Region TEXT, "
         "PRIMARY KEY (Id) );"),
    Index("LocationIdx", "Locations (Location)"),
    Index("RegionIdx", "Locations (Region)"),

    Exec("create table if not exists MatchKeys ( Id INTEGER, MatchSource INTEGER, MatchKey TEXT, MatchName TEXT, "
         "RelativeId INTEGER, isPrimaryKey INTEGER, FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), "
         "PRIMARY KEY (Id) );"),
    Index(IndexNames::kMatchKey, "MatchKeys (MatchKey, MatchSource)"),
    Index("relmkIndex", "MatchKeys (RelativeId, MatchSource)"),
    Index("relmsIndex", "MatchKeys (MatchSource)"),

    Exec("create table if not exists ICWs ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, "
         "MatchSource INTEGER, cMs Real, NumSegments INTEGER, LargestSegment Real, DateAdded TEXT, "
         "FOREIGN KEY(RelativeId1) REFERENCES Relatives(Id), FOREIGN KEY(RelativeId2) REFERENCES Relatives(Id), "
         "PRIMARY KEY (Id) );"),
    Exec("Drop Index if exists ICWsIndex"),
    Index("r1ICW", "ICWs (RelativeId1)"),
    Index("r2ICW", "ICWs (RelativeId2)"),
    // The pair lookup of every shared-match write: with only the two single
    // indexes it walks every row of a profile's own relative whenever that
    // relative is the end the planner picks.
    Index("pairICW", "ICWs (RelativeId1, RelativeId2)"),
    // The relative list reads a profile's partners largest total first,
    // from each id column, without a sort before its first row, and takes
    // the pair's totals from the index: no table row is fetched by its
    // rowid, out of order, for every listed relative (they replace the
    // indexes of the two leading columns only).
    Index("r1cMsCover", "ICWs (RelativeId1, cMs, RelativeId2, NumSegments, LargestSegment)"),
    Index("r2cMsCover", "ICWs (RelativeId2, cMs, RelativeId1, NumSegments, LargestSegment)"),
    Replaced("r1cMsICW", "r1cMsCover"),
    Replaced("r2cMsICW", "r2cMsCover"),

    Exec("create table if not exists Matches ( Id INTEGER, RelativeId1 INTEGER, RelativeId2 INTEGER, "
         "MatchSource INTEGER, Chr INTEGER, StartPoint REAL, EndPoint REAL, cMs Real, SNPs INTEGER, "
         "DateAdded TEXT, NumSegments INTEGER, LargestSegment INTEGER, "
         "FOREIGN KEY(RelativeId1) REFERENCES Relatives(Id), FOREIGN KEY(RelativeId2) REFERENCES Relatives(Id), "
         "PRIMARY KEY (Id) );"),
    Column("NumSegments", "Matches", "Integer"),
    Column("LargestSegment", "Matches", "Integer"),
    // A chromosome in position order comes from this index alone, with no
    // row fetched by its rowid, out of order, for every listed segment (it
    // replaces the index of the position columns only).
    Index("overlapCover", "Matches (Chr, StartPoint, EndPoint, RelativeId1, RelativeId2, MatchSource, cMs, DateAdded)"),
    Replaced("overlapIndex", "overlapCover"),
    Index("r1Index", "Matches (RelativeId1)"),
    Index("r2Index", "Matches (RelativeId2)"),
    Index("icwIndex", "Matches (RelativeId1,RelativeId2)"),

    Exec("create table if not exists Profiles ( Id INTEGER, Name TEXT, ProfileInitials TEXT, Comments TEXT, "
         "ProfileOrder INTEGER, RelativeId INTEGER, ImportExistingOnly INTEGER, "
         "FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), PRIMARY KEY (Id) );"),
    Column("ImportExistingOnly", "Profiles", "Integer"),

    Exec("create table if not exists ProfileToMatches ( Id INTEGER, ProfileId INTEGER, MatchId INTEGER, "
         "RelativeId INTEGER, Side TEXT, GroupName TEXT, isConfirmed INTEGER, isHidden INTEGER, "
         "FOREIGN KEY(ProfileId) REFERENCES Profiles(Id), FOREIGN KEY(MatchId) REFERENCES Matches(Id), "
         "FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), PRIMARY KEY (Id) );"),
    Index("PtMIndex", "ProfileToMatches (ProfileId, RelativeId)"),
    Index("RtMIndex", "ProfileToMatches (RelativeId)"),
    // A profile's confirmed links with the columns their reads take, from
    // the index alone: on a large project they lie among the profile's
    // million others, each a page read of the table (it replaces the index
    // of (ProfileId, isConfirmed) only). Id after the mark keeps each
    // mark's links in the order they were added. Partial, on the term those
    // reads repeat, so that it holds only confirmed links and no other read
    // of a profile's links is drawn to it from the order it has.
    Index("MapCover",
          "ProfileToMatches (ProfileId, isConfirmed, Id, GroupName, RelativeId, Side, MatchId) "
          "WHERE isConfirmed > 0 OR isConfirmed < 0"),
    Replaced("MapIndex", "MapCover"),
    // A segment's links from the index alone (it replaces the index of
    // MatchId only).
    Index("M2MCover", "ProfileToMatches (MatchId, ProfileId, RelativeId, Side, GroupName, isConfirmed, isHidden)"),
    Replaced("M2MIndex", "M2MCover"),
    // The Chromosome Browser seeks each segment's link of one profile: in
    // this order the profile's links lie together and stay in the page
    // cache on a large project, where M2MCover spreads them among every
    // profile's. Partial (every link with a segment id) so that only that
    // read, which repeats the term, takes it: the other reads of a
    // profile's links keep their plans and their order. A term the planner
    // can use as a range, such as MatchId > 0, would be taken for one.
    Index(IndexNames::kPtMCover,
          "ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
          "WHERE MatchId = MatchId"),

    Exec("create table if not exists ProfileToRelative ( Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, "
         "DNAShared REAL, LargestSegment REAL, Segments INTEGER, Relationship TEXT, Side TEXT, FamilyGroup TEXT, "
         "MRCANote TEXT, Hint INTEGER, FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), "
         "FOREIGN KEY(ProfileId) REFERENCES Profiles(Id), PRIMARY KEY (Id) );"),
    Column("Hint", "ProfileToRelative", "Integer"),
    Index("PTRIndex", "ProfileToRelative (ProfileId, RelativeId)"),
    Index("RTPIndex", "ProfileToRelative (RelativeId, ProfileId)"),
    // A profile's relatives' link columns from the index alone, for the
    // relative list's partners and the Chromosome Browser's notes: on a
    // large project the table's rows, read in the list's order, are each a
    // page read. Partial, as PtMCover, so that only the reads that repeat
    // the term take it.
    Index(IndexNames::kPtRCover,
          "ProfileToRelative (ProfileId, RelativeId, Side, FamilyGroup, Relationship, Hint, MRCANote) "
          "WHERE RelativeId = RelativeId"),

    Exec("create table if not exists RelativeNotes ( Id INTEGER, RelativeId INTEGER, DateCreated TEXT, "
         "DateUpdated TEXT, ResearchNotes TEXT, PRIMARY KEY (Id) );"),
    Index("NotesIndex", "RelativeNotes (RelativeId, DateCreated)"),

    Exec("create table if not exists Relatives ( Id INTEGER, RelativeName TEXT, Sex TEXT, MaternalHaplogroup TEXT, "
         "PaternalHaplogroup TEXT, Ethnicity TEXT, SurnameList TEXT, FamilyLocations TEXT, ContactName TEXT, "
         "ContactEmail TEXT, ContactPhone TEXT, Status INTEGER, StatusDate TEXT, DataSource INTEGER, "
         "AhnentafelLocked INTEGER, UserDefined TEXT, isProfileRelative INTEGER, isBold INTEGER, "
         "DuplicateNameDate TEXT, PRIMARY KEY (Id) );"),
    Column("isBold", "Relatives", "Integer"),
    Column("DuplicateNameDate", "Relatives", "Text"),
    Index("emailIndex", "Relatives (ContactEmail)"),
    // The MRCA page's views start from the few relatives of one status.
    Index("StatusIndex", "Relatives (Status)"),
    // The columns the lists show of a relative, a fraction of its row: the
    // lists' look-ups by id stay in the page cache. Partial, as PtMCover.
    Index(IndexNames::kRelCover,
          "Relatives (Id, RelativeName, Status, StatusDate, DataSource, isBold, UserDefined) WHERE Id = Id"),

    Exec("create table if not exists RelativeLinks ( Id INTEGER, ProfileId INTEGER, RelativeId INTEGER, "
         "DataSource INTEGER, TheURL TEXT, TypeURL TEXT, FOREIGN KEY(RelativeId) REFERENCES Relatives(Id), "
         "PRIMARY KEY (Id) );"),
    Index("LinkIndex", "RelativeLinks (RelativeId, ProfileId)"),

    Exec("create table if not exists Segments ( Id INTEGER, ProfileId INTEGER, Side TEXT, Chr INTEGER, "
         "StartPoint REAL, EndPoint REAL, GroupName TEXT, RelativeIds TEXT, isConfirmed INTEGER, "
         "PRIMARY KEY (Id) );"),
    Index("ChrSegIdx", "Segments ( ProfileId, Chr, GroupName)"),
    Index("SegGrpIdx", "Segments ( ProfileId, GroupName)"),

    Exec("create table if not exists Settings ( Id INTEGER, Version INTEGER, NewFormat INTEGER, "
         "BackupLocation TEXT, DisplayOptions TEXT, FormLetter TEXT, ReplyLetter TEXT, ImportOptions TEXT, "
         "MatchPageOptions TEXT, Privatize INTEGER, BackupFolder TEXT, ImportFolder TEXT, PRIMARY KEY (Id) );"),

    Exec("create table if not exists Sources ( Id INTEGER, SourceCode INTEGER, SourceName TEXT, ShortName TEXT, "
         "ColorMe TEXT, NoDelete INTEGER, DivideBasePairs INTEGER, HasSegmentData INTEGER, PRIMARY KEY (Id) );"),

    Exec("create table if not exists StatusCodes ( Id INTEGER, StatusCode INTEGER, StatusName TEXT, "
         "NoDelete INTEGER, isHidden INTEGER, PRIMARY KEY (Id) );"),

    Exec("create table if not exists Surnames ( Id INTEGER, Surname TEXT, AlternateList TEXT, PRIMARY KEY (Id) );"),

    Exec("create table if not exists Templates ( Id INTEGER, Provider TEXT, DataSource TEXT, Description TEXT, "
         "DatabaseTable TEXT, InputColumns TEXT, Instructions TEXT, InputType TEXT, ProfileLocation TEXT, "
         "HasHeaderRow INTEGER, RecordImport INTEGER, PRIMARY KEY (Id) );"),
    Column("RecordImport", "Templates", "Integer NOT NULL Default 1"),

    Exec("create table if not exists WorkingDocuments ( Id INTEGER, ProfileId INTEGER, Seq INTEGER, "
         "AncestorName TEXT, WorkingDocument TEXT, ColumnAlignments TEXT, GroupName TEXT, PRIMARY KEY (Id) );"),
    Column("GroupName", "WorkingDocuments", ""),

    Exec("create table if not exists Narratives ( Id INTEGER, ProfileId INTEGER, GroupName TEXT, Narrative TEXT, "
         "ColumnAlignments TEXT, PRIMARY KEY (Id) );"),

    Exec("create table if not exists DocumentPointers ( Id INTEGER, ProfileId INTEGER, GroupName TEXT, "
         "WorkingKey INTEGER, NarrativeKey INTEGER, PRIMARY KEY (Id) );"),

    // What each profile's painted blocks were last built from, so that a
    // start rebuilds them only when the profile's confirmed links changed.
    Exec("create table if not exists SegmentMapDigests ( ProfileId INTEGER, Digest TEXT, Blocks INTEGER, "
         "PRIMARY KEY (ProfileId) );"),

    // Few links carry a group: their names come from these entries only.
    Index("GroupLinkIdx", "ProfileToMatches (ProfileId, GroupName) WHERE Length(GroupName) > 0"),
    // So too the family groups of a profile's relatives.
    Index("FamilyGroupIdx", "ProfileToRelative (ProfileId, FamilyGroup) WHERE Length(FamilyGroup) > 0"),
    // The one relative that holds the false-positive regions; the query
    // repeats the term, as a partial index needs.
    Index("PseudoRelIdx", "Relatives (RelativeName) WHERE RelativeName = 'False_Positive_Region'"),
};

// True when the column can be named in a query on the table. Only prepares:
// no row is read, so the probe costs nothing on a large table.
bool ColumnExists(Database& db, const QString& column, const QString& table) {
  return db.Prepare(QStringLiteral("Select ") + column + QStringLiteral(" from ") + table).IsValid();
}

// The table holds enough rows that building an index on it can be felt.
bool LargeTable(Database& db, const QString& definition) {
  const QString table = definition.section(QLatin1Char(' '), 0, 0);
  RowSetPtr rs = db.Select(QStringLiteral("Select count(*) from (Select 1 from ") + table +
                           QStringLiteral(" Limit %1)").arg(Application::kIndexBesideRows));
  return rs && !rs->IsEmpty() && rs->ColumnAt(0).IntegerValue() >= Application::kIndexBesideRows;
}

bool SetCacheSize(Database& db) {
  return db.Execute(
      QStringLiteral("PRAGMA cache_size = -%1").arg(Application::MainCacheKiB(QFileInfo(db.Path()).size())));
}

bool IsPragma(const char* statement) { return QLatin1String(statement).startsWith(QLatin1String("PRAGMA")); }

int SchemaMark(Database& db) {
  RowSetPtr rs = db.Select(QStringLiteral("PRAGMA user_version"));
  return rs && !rs->IsEmpty() ? static_cast<int>(rs->ColumnAt(0).IntegerValue()) : 0;
}

}  // namespace

// The cache holds the whole file, within a bound: a list read again on a
// large project then reads no page from the disk, and the program's peak
// stays under a GiB beside the largest list's rows. Pages are taken as they
// are read, so a small file costs only what it uses.
qint64 Application::MainCacheKiB(qint64 fileBytes) {
  return std::clamp<qint64>(fileBytes / 1024 + 1, kLeastCacheKiB, kMostCacheKiB);
}

// The build's cache and its sorts (as much again) sit beside the window's
// lists and cache until it ends.
qint64 Application::MainCacheKiBBesideBuild(qint64 fileBytes) {
  return std::min(MainCacheKiB(fileBytes),
                  std::max(kLeastCacheKiB, kMostCacheKiB - 2 * IndexBuild::CacheKiB(fileBytes)));
}

// Schema operations show the engine's message alone, unless the caller
// says the failure in its own words.
void Application::ShowSchemaError() {
  if (showSchemaErrors_) Utilities::ShowMsg(Main().Window(), db->ErrorMessage());
}

bool Application::CreateDatabaseTables(bool showErrors) {
  if (!db) return false;
  showSchemaErrors_ = showErrors;
  const bool made = CreateSchema();
  showSchemaErrors_ = true;
  return made;
}

bool Application::CreateSchema() {
  pendingIndexes_.clear();
  standIns_.clear();
  // A file that is read-only here, or that another program has open, keeps
  // its schema as it is: only the connection's own settings are made. It
  // is read with the indexes it has; the reads take another way where one
  // is missing.
  if (!SetCacheSize(*db)) {
    ShowSchemaError();
    return false;
  }
  if (db->QueryOnly() || db->IsReadOnly()) {
    for (const SchemaStep& step : kSchemaSteps)
      if (step.kind == StepKind::Statement && IsPragma(step.a) && !db->Execute(QString::fromLatin1(step.a))) {
        ShowSchemaError();
        return false;
      }
    return true;
  }
  // Each index of an existing file is looked up, also when its mark is
  // current: one this version added to a large table is built beside the
  // window too, not in the open.
  const bool defer = deferIndexes_;
  QStringList deferred;
  // An index that replaces a narrower one the file has is built last: the
  // reads keep the narrow one meanwhile, and the pages wait for the others,
  // which have nothing in their place.
  QStringList replacing, late;
  for (const SchemaStep& step : kSchemaSteps)
    if (step.kind == StepKind::Replaced && defer && db->HasIndex(QString::fromLatin1(step.a)))
      replacing << QString::fromLatin1(step.b);
  // A new file's tables and indexes are written in one commit: each in a
  // commit of its own would be flushed to the disk on its own, for a pause
  // of the window that grows with the disk's load. Its PRAGMAs come first:
  // inside a transaction foreign_keys does nothing.
  RowSetPtr anyTable = db->Select(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
  const bool newFile = anyTable && anyTable->IsEmpty() && !db->LastFailed();
  anyTable.reset();
  std::optional<Transaction> oneCommit;
  for (const SchemaStep& step : kSchemaSteps) {
    if (newFile && !oneCommit && !(step.kind == StepKind::Statement && IsPragma(step.a))) {
      oneCommit.emplace(*db);
      if (!oneCommit->IsActive()) {
        ShowSchemaError();
        return false;
      }
    }
    switch (step.kind) {
      case StepKind::Statement:
        if (!db->Execute(QString::fromLatin1(step.a))) {
          ShowSchemaError();
          return false;
        }
        break;
      case StepKind::Index:
        // An index missing from a large table of a file of an earlier
        // version is built beside the window after the open (StartIndexBuild).
        if (defer && !db->HasIndex(QString::fromLatin1(step.a)) && LargeTable(*db, QString::fromLatin1(step.b))) {
          deferred << QString::fromLatin1(step.a);
          if (replacing.contains(QString::fromLatin1(step.a))) standIns_ << QString::fromLatin1(step.a);
          (replacing.contains(QString::fromLatin1(step.a)) ? late : pendingIndexes_)
              << QStringLiteral("create index if not exists ") + QString::fromLatin1(step.a) + QStringLiteral(" on ") +
                     QString::fromLatin1(step.b);
          break;
        }
        if (CreateIndex(QString::fromLatin1(step.a), QString::fromLatin1(step.b))) return false;
        break;
      case StepKind::Replaced: {
        const QString drop = QStringLiteral("Drop Index if exists ") + QString::fromLatin1(step.a);
        if (deferred.contains(QString::fromLatin1(step.b))) {
          late << drop;
        } else if (!db->Execute(drop)) {
          ShowSchemaError();
          return false;
        }
        break;
      }
      case StepKind::Column:
        if (AddColumn(QString::fromLatin1(step.a), QString::fromLatin1(step.b), QString::fromLatin1(step.c)))
          return false;
        break;
    }
  }
  pendingIndexes_ << late;
  // The mark says that every index of this version exists. A file that
  // cannot be written keeps its old mark; the open of a file sets it once
  // its kits are in their form too.
  if (!deferIndexes_ && pendingIndexes_.isEmpty() && SchemaMark(*db) < kSchemaMark &&
      !db->Execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaMark)))
    db->ClearError();
  if (oneCommit && !oneCommit->Commit()) {
    ShowSchemaError();
    return false;
  }
  return true;
}

// The names and specifications come from the schema list above, never from input.
bool Application::CreateIndex(const QString& name, const QString& definition) {
  if (!db) return true;
  if (db->Execute(QStringLiteral("create index if not exists ") + name + QStringLiteral(" on ") + definition))
    return false;
  ShowSchemaError();
  return true;
}

bool Application::AddColumn(const QString& column, const QString& table, const QString& declaredType) {
  if (!db) return true;
  if (ColumnExists(*db, column, table)) return false;
  // With an empty type the statement ends in the blank and the column gets no declared type.
  if (db->Execute(QStringLiteral("Alter Table ") + table + QStringLiteral(" Add Column ") + column + ' ' +
                  declaredType))
    return false;
  ShowSchemaError();
  return true;
}

// Nothing calls this. The engine in use has no RENAME COLUMN, so when the new
// name is missing the rename fails and its message is shown.
bool Application::RenameColumn(const QString& oldName, const QString& newName, const QString& table) {
  if (!db) return true;
  if (ColumnExists(*db, newName, table)) return false;
  if (db->Execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME COLUMN ") + oldName +
                  QStringLiteral(" To ") + newName + ';'))
    return false;
  ShowSchemaError();
  return true;
}

void Application::AddICWsFromMatches() {
  // One row is enough to know that old-format totals remain.
  RowSetPtr rs = GetData(QStringLiteral("Select * from Matches where Chr = 0 Limit 1"));
  if (!rs || rs->IsEmpty()) return;
  rs.reset();
  Utilities::ShowMsg(Main().Window(),
                     QStringLiteral("There are ICWs that require conversion.  Backup then use the F10 database "
                                    "cleanup routine before continuing.  Data will not be processed correctly "
                                    "until this routine completes."));
}
