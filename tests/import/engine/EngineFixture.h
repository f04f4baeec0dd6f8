#pragma once
// A project with one profile (own relative, kit keys at every source) made
// current, an import engine configured for one template, the import running
// as the task sets it, and a message service that must stay silent.

#include <gtest/gtest.h>

#include <QFile>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/engine/ImportEngine.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    own = AddRelative("Profile Person", 4);
    profile = Db()->AddRow("Profiles", DatabaseRow()
                                           .Set("Name", "Profile Person")
                                           .Set("ProfileInitials", "PP")
                                           .Set("RelativeId", own)
                                           .Set("ImportExistingOnly", false));
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    p->ProfileName = "Profile Person";
    for (qint64 s = 1; s <= 6; ++s) {
      const QString kit = QString("KIT%1").arg(s);
      AddKey(own, kit, s);
      p->MatchKeys.push_back(MatchKey{-1, kit, s, own});
    }
    SetTestProfile(p);
    importing = std::make_unique<TaskUnderWay>(TaskKind::Import);
    engine = std::make_unique<ImportEngine>();
  }
  void TearDown() override {
    engine.reset();
    importing.reset();
    SetTestProfile(nullptr);
    // No line routine may open a dialog.
    EXPECT_TRUE(messages->shown.empty()) << messages->Texts().join(" | ").toStdString();
  }

  // Sets the template and runs the start computations and the run caches.
  void Configure(const QString& table, const QString& map, const QString& source = "CoA",
                 const QString& location = "Not Applicable") {
    engine->FinishRun();
    auto t = std::make_shared<DataTemplate>();
    t->Provider = "Tool";
    t->Description = "Test Template";
    t->DataSource = source;
    t->DatabaseTable = table;
    t->InputColumns = map;
    t->InputType = ".csv";
    t->ProfileLocation = location;
    engine->CurrentTemplate = t;
    engine->rIds.clear();
    ASSERT_EQ(
        engine->StartComputations(App().Main().CurrentProfile(), t->Provider, t->Description, [] { return true; }),
        ImportEngine::StartResult::Ready);
    engine->PrepareRun();
  }

  static qint64 AddRelative(const QString& name, qint64 source = 4) {
    return Db()->AddRow("Relatives", DatabaseRow()
                                         .Set("RelativeName", name)
                                         .Set("DataSource", source)
                                         .Set("Status", 0)
                                         .Set("AhnentafelLocked", 0)
                                         .Set("isProfileRelative", false));
  }
  static void AddKey(qint64 relativeId, const QString& key, qint64 source, bool primary = true) {
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", relativeId)
                                  .Set("MatchKey", key)
                                  .Set("MatchSource", source)
                                  .Set("MatchName", key)
                                  .Set("isPrimaryKey", primary));
  }
  // A relative with a primary key at the source.
  static qint64 Known(const QString& key, qint64 source = 4) {
    const qint64 id = AddRelative("Known " + key, source);
    AddKey(id, key, source);
    return id;
  }
  static qint64 Count(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  static QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString();
  }
  static QStringList LogLines() {
    QFile f(ImportEngine::LogFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith("\r\n")) text.chop(2);
    return text.split("\r\n");
  }
  qint64 Tally(const QString& message) const {
    for (const ErrorMessage& e : engine->ErrorMessages)
      if (e.Desc.compare(message, Qt::CaseInsensitive) == 0) return e.Qty;
    return 0;
  }
  // The outcome of the last logged record of a routine that logs one.
  QString LastOutcome() const {
    return engine->ErrorMessages.isEmpty() ? QString() : engine->ErrorMessages.last().Desc;
  }

  TestProject project;
  MessageRecorder messages;
  qint64 own = -1, profile = -1;
  // The lines run as under an import: the stores' errors go to the log.
  std::unique_ptr<TaskUnderWay> importing;
  std::unique_ptr<ImportEngine> engine;
};
