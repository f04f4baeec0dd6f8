#pragma once
// The DNA comparison panel on the relative page of the real main window,
// over a fresh project: what its page tests share.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestSupport.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"
#include "ui/ListBox.h"

class MRCAShellTest : public ProjectShellTest {
 protected:
  // Makes the profile current and shows the panel's tab.
  void ShowPanel(qint64 profileId) {
    App().Main().SwitchProfile(profileId);
    App().AppLoaded = true;
    page = frame->RelativePage();
    panel = page->AssignMRCAs;
    window->show();
    frame->SelectPage(Page::Relative);
    page->RelativeTabs->setCurrentIndex(3);
  }
  void TearDown() override {
    ui::SetSaveFileChooser({});
    ProjectShellTest::TearDown();
  }

  // The profile "Anne Brown" and its own relative, linked to it.
  void AddOwnProfile() {
    own = Add("Relatives", DatabaseRow().Set("RelativeName", "Anne own").Set("Status", 1).Set("DataSource", 1));
    profile = Add("Profiles", DatabaseRow()
                                  .Set("Name", "Anne Brown")
                                  .Set("ProfileInitials", "AB")
                                  .Set("RelativeId", own)
                                  .Set("ProfileOrder", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", own).Set("Side", "?"));
  }
  // The first row of the list that is, -1 for none.
  static int RowOf(ui::ListBox* list, const std::function<bool(int)>& is) {
    for (int r = 0; r <= list->LastIndex(); ++r)
      if (is(r)) return r;
    return -1;
  }

  // A relative of the profile; a segment of it and the profile's own
  // relative on chromosome 1, linked to the profile on the given side; the
  // first column of the first row a read gives ("<none>" without one).
  qint64 Person(const QString& name) {
    const qint64 id = Add("Relatives", DatabaseRow().Set("RelativeName", name).Set("Status", 1).Set("DataSource", 1));
    Add("ProfileToRelative", DatabaseRow().Set("ProfileId", profile).Set("RelativeId", id));
    return id;
  }
  qint64 Seg(qint64 relative, double start, double end, double cms, const QString& side) {
    const qint64 m = Add("Matches", DatabaseRow()
                                        .Set("RelativeId1", std::min(own, relative))
                                        .Set("RelativeId2", std::max(own, relative))
                                        .Set("Chr", 1)
                                        .Set("StartPoint", start)
                                        .Set("EndPoint", end)
                                        .Set("cMs", cms)
                                        .Set("SNPs", 500)
                                        .Set("MatchSource", 1)
                                        .Set("DateAdded", "2020-01-01"));
    Add("ProfileToMatches", DatabaseRow()
                                .Set("ProfileId", profile)
                                .Set("MatchId", m)
                                .Set("RelativeId", relative)
                                .Set("Side", side)
                                .Set("GroupName", "")
                                .Set("isConfirmed", true)
                                .Set("isHidden", false));
    return m;
  }
  QString Text(const QString& sql, const Params& params) {
    auto rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QStringLiteral("<none>");
  }

  qint64 own = 0, profile = 0;
  RelativeContainer* page = nullptr;
  MRCAControl* panel = nullptr;
  MessageRecorder messages;
};
