/*
 * Tests derive from this fixture, put relatives straight into the project database, show one on
 * the page, and then check stored columns or the recorded addresses. SetUp stores the ids that the
 * linking helper falls back on, so it has to finish before relatives are linked. The two openers
 * are program-wide and capture this object, which is why TearDown replaces them with empty ones
 * before the base class takes the window down.
 */
#pragma once
// The real main window over a fresh project with one current profile, the
// relative page shown, and the browser and mail program recorded.

#include <QApplication>

#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/ShellFixture.h"
#include "ui/Navigation.h"

class RelativeShellTest : public ProjectShellTest {
 protected:
  void SetUp() override {
    ProjectShellTest::SetUp();
    // The relative comes first because the profile row stores its id.
    own = AddRelative("Profile Person");
    profile = AddProfile("Profile Person", "PP", own);
    App().Main().SwitchProfile(profile);
    App().AppLoaded = true;
    App().Options->AddStatusToNote = false;
    page = frame->RelativePage();
    frame->SelectPage(Page::Relative);
    ui::SetURLOpener([this](const QUrl& url) {
      // Addresses are kept percent-encoded, so a space in a link is compared as %20.
      urls << url.toString(QUrl::FullyEncoded);
      return true;
    });
    ui::SetMailOpener([this](const QUrl& url) {
      mails << url.toString(QUrl::FullyEncoded);
      return true;
    });
  }
  void TearDown() override {
    ui::SetURLOpener({});
    ui::SetMailOpener({});
    App().Privatize = false;
    ProjectShellTest::TearDown();
  }
  qint64 AddRelative(const QString& name, qint64 source = 1, const QString& email = QString()) {
    return Add("Relatives", DatabaseRow()
                                .Set("RelativeName", name)
                                .Set("DataSource", source)
                                .Set("Status", 0)
                                .Set("ContactEmail", email)
                                .Set("isProfileRelative", false));
  }
  qint64 AddProfile(const QString& name, const QString& initials, qint64 ownRelative) {
    const qint64 id = Add(
        "Profiles", DatabaseRow().Set("Name", name).Set("ProfileInitials", initials).Set("RelativeId", ownRelative));
    // AddRelative inserts every row with the flag off; this turns it on for the profile's own
    // relative.
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {ownRelative});
    return id;
  }
  qint64 Linked(const QString& name, qint64 source = 1, const QString& email = QString(), qint64 profileId = -1) {
    const qint64 id = AddRelative(name, source, email);
    // A negative profileId means the current profile, so Linked("Ann") joins Ann to profile, while
    // passing 7 joins her to profile 7.
    Add("ProfileToRelative", DatabaseRow()
                                 .Set("ProfileId", profileId < 0 ? profile : profileId)
                                 .Set("RelativeId", id)
                                 .Set("Side", "?")
                                 .Set("Relationship", ""));
    return id;
  }
  void Open(qint64 relativeId) {
    page->LoadRelativeRecord(relativeId, -1);
    QApplication::processEvents();
  }
  static QString Text(const QString& sql, const Params& params = {}) {
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }

  MessageRecorder messages;
  RelativeContainer* page = nullptr;
  qint64 own = -1;
  qint64 profile = -1;
  QStringList urls, mails;
};
