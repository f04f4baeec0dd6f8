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

  RelativeContainer* page = nullptr;
  MRCAControl* panel = nullptr;
  MessageRecorder messages;
};
