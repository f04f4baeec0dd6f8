#pragma once
// The DNA comparison panel on the relative page of the real main window,
// over a fresh project: what its page tests share.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "shell/ShellFixture.h"
#include "ui/Dialogs.h"

class MRCAShellTest : public ProjectShellTest {
 protected:
  // Makes the profile current and shows the panel's tab.
  void ShowPanel(qint64 profileId) {
    App().Main().SetCurrentProfile(profileId);
    App().AppLoaded = true;
    page = frame->RelativePage();
    panel = page->AssignMRCAs;
    window->show();
    frame->SelectPage(3);
    page->RelativeTabs->setCurrentIndex(3);
  }
  void TearDown() override {
    ui::SetSaveFileChooser({});
    ProjectShellTest::TearDown();
  }
  qint64 Add(const QString& table, const DatabaseRow& row) {
    const qint64 id = App().db->AddRow(table, row);
    EXPECT_GT(id, 0) << App().db->ErrorMessage().toStdString();
    return id;
  }
  qint64 Count(const QString& sql, const Params& params = {}) {
    auto rs = App().db->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }

  RelativeContainer* page = nullptr;
  MRCAControl* panel = nullptr;
  MessageRecorder messages;
};
