/*
 * Opens a project database for each test and fills it through row builders that return the new
 * row's id, so a test can chain them: a relative, its link to a profile, a segment between two
 * relatives, then the link that places the segment in a profile. The row builders write through
 * one insert helper, which records a test failure when no id comes back. SetUp has to run before
 * them, so a derived SetUp calls it first.
 */
#pragma once
// A project database in a temporary folder and small builders for the
// rows the segment, shared-match and search code reads.

#include <gtest/gtest.h>

#include <QDate>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/FalsePositive.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class SegmentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    project = std::make_unique<TestProject>();
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no builder runs
    // without a connection.
    ASSERT_TRUE(app.isConnected);
    app.AppLoaded = true;
    // Sources with known flags.
    app.SourceList.clear();
    // The two flags are divide and segments, in that order: code 6 alone divides base pairs, and
    // codes 0 and 4 have no segment data.
    AddSource(0, "Combined", false, false);
    AddSource(1, "23andMe", false, true);
    AddSource(2, "FTDNA", false, true);
    AddSource(4, "CoA", false, false);
    AddSource(6, "MyHeritage", true, true);
  }
  void TearDown() override { project.reset(); }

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
    const qint64 id = Add("Profiles", DatabaseRow().Set("ProfileInitials", initials).Set("RelativeId", *ownRelative));
    if (current) SetCurrent(id, *ownRelative);
    return id;
  }
  void SetCurrent(qint64 profileId, qint64 ownRelative) {
    auto p = std::make_shared<Profile>();
    p->Id = profileId;
    p->RelativeId = ownRelative;
    SetTestProfile(p);
  }
  qint64 Link(qint64 profileId, qint64 relativeId) {
    return Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relativeId));
  }
  // A stored segment row, lower id first, without links.
  qint64 Segment(qint64 r1, qint64 r2, int chr, double start, double end, double cms = 10, qint64 source = 1,
                 qint64 snps = 500) {
    // Callers may give the relatives in either order: ids 9 and 4 are stored as 4 and 9.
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
    const qint64 id = Db()->AddRow(table, row);
    // EXPECT does not stop the test, so the id is returned even after a refused insert, with the
    // table and the database's message in the output.
    EXPECT_GT(id, 0) << table.toStdString() << ": " << Db()->ErrorMessage().toStdString();
    return id;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = Db()->Select(sql, params);
    // Only the first column of the first row is read, so tests also fetch ids with this. A failed
    // query or an empty result gives -1, which cannot be mistaken for a real count of 0.
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  std::unique_ptr<TestProject> project;
  MessageRecorder messages;
  Application& app = App();
};
