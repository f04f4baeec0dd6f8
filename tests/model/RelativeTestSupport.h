/*
 * Gives database tests a ready project: SetUp writes one relative, a profile that owns it and a
 * matching in-memory profile made current, and routes import log entries into a list. The static
 * helpers write rows straight into the tables, past the import code, and read single values back,
 * so a test can prepare a state, run an import and compare. The order in SetUp matters: the
 * profile row needs the relative's id, and the in-memory profile needs both ids.
 */
#pragma once
// A project with one profile (and its own relative) made current, the
// import log recorded, and small helpers to read the tables back.

#include <gtest/gtest.h>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Relative.h"

class RelativeDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An entry is kept as message|name and the two integers are dropped, so tests compare with
    // texts such as "Added|Ann Smith".
    App().ImportLog = [this](const QString& m, const QString& n, int, int) { log << m + "|" + n; };
    own = AddRelativeRow("Profile Person");
    profile = AddProfile("Profile Person", "PP", own);
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    SetTestProfile(p);
    // Emptied last, so a test sees just the entries of its own calls.
    log.clear();
  }

  static qint64 AddRelativeRow(const QString& name, qint64 source = 1) {
    return Db()->AddRow("Relatives", DatabaseRow()
                                         .Set("RelativeName", name)
                                         .Set("DataSource", source)
                                         .Set("Status", 0)
                                         .Set("isProfileRelative", false));
  }
  static qint64 AddProfile(const QString& name, const QString& initials, qint64 ownRelative,
                           bool existingOnly = false) {
    const qint64 id = Db()->AddRow("Profiles", DatabaseRow()
                                                   .Set("Name", name)
                                                   .Set("ProfileInitials", initials)
                                                   .Set("RelativeId", ownRelative)
                                                   .Set("ImportExistingOnly", existingOnly));
    // AddRelativeRow writes this flag as false, so the owner's row is marked here.
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {ownRelative});
    return id;
  }
  static void AddKey(qint64 relativeId, const QString& key, qint64 source, bool primary = true,
                     const QString& name = QString()) {
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", relativeId)
                                  .Set("MatchKey", key)
                                  .Set("MatchSource", source)
                                  .Set("MatchName", name)
                                  .Set("isPrimaryKey", primary));
  }
  // A filled record as an importer hands it over.
  static Relative Person(const QString& key, const QString& name, double cms = 50.0, qint64 source = 1) {
    Relative r;
    // An ordinary method, not the C++ constructor. It runs before the fields are filled, so
    // nothing it sets can overwrite them.
    r.Constructor();
    r.PrimaryKey = key;
    r.RelativeName = name;
    r.DataSource = source;
    r.TotalCMS = cms;
    return r;
  }
  // Gives -1 when there is no row set or no row, which tells a failed query from a true count of
  // 0.
  static qint64 Count(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // No row gives an invalid QVariant, for which isNull() is true just as for a stored NULL.
  static QVariant Value(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).Value() : QVariant();
  }
  static QString Text(const QString& sql, const Params& params = {}) { return Value(sql, params).toString(); }
  // Every table row count, to prove that nothing changed.
  static QString Snapshot() {
    // Counts rows and nothing else: an update in place leaves this text unchanged, so tests that
    // guard stored values read those as well.
    QStringList parts;
    for (const char* t : {"Relatives", "MatchKeys", "ProfileToRelative", "ICWs", "RelativeLinks", "Matches",
                          "ProfileToMatches", "Ahnentafels", "RelativeNotes"})
      parts << QString("%1=%2").arg(t).arg(Count(QString("Select count(*) from %1").arg(t)));
    return parts.join(' ');
  }

  // Members are built in this order and destroyed in reverse, so the project outlives the recorder
  // and the log.
  TestProject project;
  MessageRecorder messages;
  QStringList log;
  qint64 own = -1;
  qint64 profile = -1;
};
