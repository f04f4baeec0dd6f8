#pragma once
// A project database in a temporary folder with the tables the segment,
// shared-match and search code reads, and small builders for rows.

#include <gtest/gtest.h>

#include <QDate>

#include "TestSupport.h"
#include "core/App.h"
#include "model/FalsePositive.h"
#include "model/Profile.h"
#include "model/Sources.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class SegmentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app.db = std::make_unique<Database>();
    ASSERT_TRUE(app.db->Open(docs.File("seg.db"), "k", true)) << app.db->ErrorMessage().toStdString();
    ASSERT_TRUE(app.db->Execute("PRAGMA foreign_keys = ON"));
    ASSERT_TRUE(app.db->Execute(kSchema)) << app.db->ErrorMessage().toStdString();
    app.isConnected = true;
    app.isClosing = false;
    app.AppLoaded = true;
    app.Options = std::make_unique<UserOptions>();
    app.FalsePositives.clear();
    app.SourceList.clear();
    AddSource(0, "Combined", false, false);
    AddSource(1, "23andMe", false, true);
    AddSource(2, "FTDNA", false, true);
    AddSource(4, "CoA", false, false);
    AddSource(6, "MyHeritage", true, true);
    app.UpdateMapSegments = true;
    app.Main().CurrentProfile.reset();
  }
  void TearDown() override {
    app.Main().CurrentProfile.reset();
    app.isConnected = false;
    app.db.reset();
    app.FalsePositives.clear();
    app.SourceList.clear();
  }

  void AddSource(int code, const QString& name, bool divide, bool segments) {
    auto s = std::make_shared<Sources>();
    s->SourceCode = code;
    s->Name = name;
    s->DivideBasePairs = divide;
    s->HasSegmentData = segments;
    app.SourceList.push_back(s);
  }

  qint64 Relative(const QString& name, qint64 source = 1) {
    return Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("DataSource", source));
  }
  // A profile with its own relative record; made current when asked.
  qint64 MakeProfile(const QString& initials, qint64* ownRelative, bool current = false) {
    *ownRelative = Relative(initials + " own");
    const qint64 id =
        Add("Profiles", DatabaseRow().Set("ProfileInitials", initials).Set("RelativeId", *ownRelative));
    if (current) SetCurrent(id, *ownRelative);
    return id;
  }
  void SetCurrent(qint64 profileId, qint64 ownRelative) {
    auto p = std::make_shared<Profile>();
    p->Id = profileId;
    p->RelativeId = ownRelative;
    app.Main().CurrentProfile = p;
  }
  qint64 Link(qint64 profileId, qint64 relativeId) {
    return Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relativeId));
  }
  // A stored segment row, lower id first, without links.
  qint64 Segment(qint64 r1, qint64 r2, int chr, double start, double end, double cms = 10, qint64 source = 1,
                 qint64 snps = 500) {
    return Add("Matches", DatabaseRow()
                              .Set("RelativeId1", std::min(r1, r2))
                              .Set("RelativeId2", std::max(r1, r2))
                              .Set("Chr", chr)
                              .Set("StartPoint", start)
                              .Set("EndPoint", end)
                              .Set("cMs", cms)
                              .Set("SNPs", snps)
                              .Set("MatchSource", source)
                              .Set("DateAdded", "2020-01-01"));
  }
  qint64 SegmentLink(qint64 profileId, qint64 matchId, qint64 relativeId, const QString& side = "?",
                     const QString& group = "", bool confirmed = false) {
    return Add("ProfileToMatches", DatabaseRow()
                                       .Set("ProfileId", profileId)
                                       .Set("MatchId", matchId)
                                       .Set("RelativeId", relativeId)
                                       .Set("Side", side)
                                       .Set("GroupName", group)
                                       .Set("isConfirmed", confirmed)
                                       .Set("isHidden", false));
  }
  qint64 Add(const QString& table, const DatabaseRow& row) {
    const qint64 id = app.db->AddRow(table, row);
    EXPECT_GT(id, 0) << table.toStdString() << ": " << app.db->ErrorMessage().toStdString();
    return id;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = app.db->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  static constexpr const char* kSchema = R"(
CREATE TABLE Relatives (Id INTEGER PRIMARY KEY, RelativeName TEXT, MaternalHaplogroup TEXT, PaternalHaplogroup TEXT,
  SurnameList TEXT, FamilyLocations TEXT, ContactName TEXT, ContactEmail TEXT, UserDefined TEXT, Status INTEGER,
  DataSource INTEGER, AhnentafelLocked INTEGER);
CREATE TABLE Profiles (Id INTEGER PRIMARY KEY, ProfileInitials TEXT, RelativeId INTEGER REFERENCES Relatives(Id));
CREATE TABLE Matches (Id INTEGER PRIMARY KEY, RelativeId1 INTEGER REFERENCES Relatives(Id),
  RelativeId2 INTEGER REFERENCES Relatives(Id), MatchSource INTEGER, Chr INTEGER, StartPoint REAL, EndPoint REAL,
  cMs Real, SNPs INTEGER, DateAdded TEXT, NumSegments INTEGER, LargestSegment INTEGER);
CREATE INDEX overlapIndex ON Matches (Chr, StartPoint, EndPoint);
CREATE INDEX r1Index ON Matches (RelativeId1);
CREATE INDEX r2Index ON Matches (RelativeId2);
CREATE INDEX icwIndex ON Matches (RelativeId1, RelativeId2);
CREATE TABLE ProfileToMatches (Id INTEGER PRIMARY KEY, ProfileId INTEGER REFERENCES Profiles(Id),
  MatchId INTEGER REFERENCES Matches(Id), RelativeId INTEGER REFERENCES Relatives(Id), Side TEXT, GroupName TEXT,
  isConfirmed INTEGER, isHidden INTEGER);
CREATE INDEX PtMIndex ON ProfileToMatches (ProfileId, RelativeId);
CREATE INDEX RtMIndex ON ProfileToMatches (RelativeId);
CREATE INDEX MapIndex ON ProfileToMatches (ProfileId, isConfirmed);
CREATE INDEX M2MIndex ON ProfileToMatches (MatchId);
CREATE TABLE ICWs (Id INTEGER PRIMARY KEY, RelativeId1 INTEGER REFERENCES Relatives(Id),
  RelativeId2 INTEGER REFERENCES Relatives(Id), MatchSource INTEGER, cMs Real, NumSegments INTEGER,
  LargestSegment Real, DateAdded TEXT);
CREATE INDEX r1ICW ON ICWs (RelativeId1);
CREATE INDEX r2ICW ON ICWs (RelativeId2);
CREATE TABLE Segments (Id INTEGER PRIMARY KEY, ProfileId INTEGER, Side TEXT, Chr INTEGER, StartPoint REAL,
  EndPoint REAL, GroupName TEXT, RelativeIds TEXT, isConfirmed INTEGER);
CREATE INDEX ChrSegIdx ON Segments (ProfileId, Chr, GroupName);
CREATE INDEX SegGrpIdx ON Segments (ProfileId, GroupName);
CREATE TABLE FalsePositiveSegments (Id INTEGER PRIMARY KEY, ProfileId INTEGER, Chr INTEGER, StartPoint REAL,
  EndPoint REAL);
CREATE TABLE Gaps (Id INTEGER PRIMARY KEY, ProfileId INTEGER, GapName TEXT, Side TEXT, Chr INTEGER, StartPoint REAL,
  EndPoint REAL, GroupName TEXT, Confirmed INTEGER, Ancestor TEXT);
CREATE TABLE ProfileToRelative (Id INTEGER PRIMARY KEY, ProfileId INTEGER REFERENCES Profiles(Id),
  RelativeId INTEGER REFERENCES Relatives(Id), DNAShared REAL, LargestSegment REAL, Segments INTEGER,
  Relationship TEXT, Side TEXT, FamilyGroup TEXT, MRCANote TEXT, Hint INTEGER);
CREATE INDEX PTRIndex ON ProfileToRelative (ProfileId, RelativeId);
CREATE INDEX RTPIndex ON ProfileToRelative (RelativeId, ProfileId);
CREATE TABLE MatchKeys (Id INTEGER PRIMARY KEY, MatchSource INTEGER, MatchKey TEXT, MatchName TEXT,
  RelativeId INTEGER REFERENCES Relatives(Id), isPrimaryKey INTEGER);
CREATE INDEX mkIndex ON MatchKeys (MatchKey, MatchSource);
CREATE INDEX relmkIndex ON MatchKeys (RelativeId, MatchSource);
CREATE TABLE RelativeLinks (Id INTEGER PRIMARY KEY, ProfileId INTEGER, RelativeId INTEGER REFERENCES Relatives(Id),
  DataSource INTEGER, TheURL TEXT, TypeURL TEXT);
CREATE TABLE Ahnentafels (Id INTEGER PRIMARY KEY, RelativeId INTEGER, Seq INTEGER, Name TEXT, BirthPlace TEXT,
  DeathPlace TEXT, GroupName TEXT);
CREATE INDEX RAIndex ON Ahnentafels (RelativeId, Seq);
CREATE TABLE RelativeNotes (Id INTEGER PRIMARY KEY, RelativeId INTEGER, ResearchNotes TEXT, DateCreated TEXT);
CREATE TABLE GroupColors (Id INTEGER PRIMARY KEY, GroupName TEXT, GroupColor TEXT);
)";

  TempDocuments docs;
  MessageRecorder messages;
  Application& app = App();
};
