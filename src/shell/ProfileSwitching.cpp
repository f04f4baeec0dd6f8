// The main window's current profile: the profile selector, switching the
// profile and telling the pages, and the current profile's ancestor tables.

#include <QComboBox>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"
#include "model/CurrentProfile.h"
#include "pages/PageContainer.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"
#include "ui/TaskStatus.h"

void MainFrame::LoadProfileNames() {
  Application& app = App();
  QString error;
  {
    const QSignalBlocker block(profile_);
    profile_->clear();
    profile_->setEnabled(false);
    profileIds_.clear();
    for (const ProfileSelection::ProfileEntry& p : ProfileSelection::ProfileNames(&error)) {
      profile_->addItem(Utilities::ToPrivatizedRelativeName(p.RelativeId, p.Name), QVariant::fromValue(p.Id));
      profileIds_.push_back(p.Id);
      profile_->setEnabled(true);
      profile_->setVisible(true);
    }
    profile_->setCurrentIndex(-1);
  }
  if (!error.isEmpty()) {
    // A failed read says nothing about which profiles exist.
    Utilities::ShowMsg(window_, QStringLiteral("Error: ") + error);
    return;
  }
  if (!app.isConnected) return;

  MainHooks& main = app.Main();
  const std::shared_ptr<Profile>& current = main.CurrentProfile();
  // A current profile that is no longer in the table gives way: no page
  // may go on using its id.
  const bool removed = current && current->Id >= 0 &&
                       std::find(profileIds_.begin(), profileIds_.end(), current->Id) == profileIds_.end();
  if (profileIds_.empty()) {
    if (removed) main.ClearCurrentProfile(MainHooks::Tell::Pages);
    return;
  }
  if (removed && app.AppLoaded) {
    profile_->setCurrentIndex(0);  // its change event switches every page
    return;
  }
  if (!current || removed) main.SwitchProfile(profileIds_.front());
  if (current) SetProfile(current->Id);
}

void MainFrame::myProfile_Change() {
  if (!App().AppLoaded) return;
  // The switch reads the project: a statement beside the window (a task's,
  // the map's or the colours' commit) gives the connection back first, and
  // the profile chosen last is the one switched to.
  AfterLoan(
      this,
      [this] {
        const int row = profile_->currentIndex();
        if (row < 0) return;
        const qint64 id = profile_->itemData(row).toLongLong();
        if (CurrentProfile() && CurrentProfile()->Id == id) return;
        // Unsaved documents are saved as the profile goes: after a short
        // commit beside the window, once, to the profile chosen by then.
        if (HasUnsavedDocuments() && ui::TaskStatus::PutOffForCommit(
                                         this, [this] { myProfile_Change(); }, "ProfileChange"))
          return;
        App().Main().SwitchProfile(id, MainHooks::Tell::Pages);
      },
      "ProfileChange");
}

bool MainFrame::KeepDocumentsForSwitch() {
  if (!App().AppLoaded || KeepDocumentsForProfileChange()) return true;
  // Cancel, or a Save that did not store: the profile stays, and so does the text.
  const QSignalBlocker block(profile_);
  SetProfile(CurrentProfile()->Id);
  SetProfileChangeRefused(true);
  return false;
}

bool MainFrame::KeepDocumentsForProfileChange() {
  // A profile that was removed takes its documents with it: nothing to keep.
  const std::shared_ptr<Profile>& current = CurrentProfile();
  if (!current || current->Id < 0 ||
      std::find(profileIds_.begin(), profileIds_.end(), current->Id) == profileIds_.end())
    return true;
  // Its save would go into other work's transaction and be refused after
  // the question: the switch is refused in plain words first, the text kept.
  if (HasUnsavedDocuments() && ui::TaskStatus::RefuseWhileHeld()) return false;
  // Asked and saved while the profile they belong to is still the current one.
  // A save that waits for a connection lent beside the window keeps the
  // profile: it goes on for this one when the connection is back.
  std::vector<ui::NarrativeEditor*> toSave;
  return AskAboutDocuments(true, &toSave) && Now(SaveDocuments(std::move(toSave)), false);
}

void MainFrame::ProfileSwitched(bool tellPages) {
  const std::shared_ptr<Profile>& current = CurrentProfile();
  SetProfileTables();
  {
    // The selector follows without switching again.
    const QSignalBlocker block(profile_);
    if (current->Id < 0) {
      profile_->setCurrentIndex(-1);
      SetProfileChangeRefused(false);
    } else {
      SetProfile(current->Id);
    }
  }
  if (!tellPages || !App().AppLoaded) return;
  DataImport()->ClearPage();
  ClearPageHistory();
  Q_EMIT App().Events().SegmentMapOutdated();
  for (Page page : ProfileChangePages()) Tell(page);
  PageChange();
}

const std::vector<Page>& MainFrame::ProfileChangePages() {
  static const std::vector<Page> order = {
      Page::SegmentList,  Page::RelativeList,    Page::Preferences,        Page::Relative,      Page::Ancestors,
      Page::SegmentMap,   Page::MRCAAnalysis,    Page::Confirmation,       Page::Documentation, Page::GroupAnalysis,
      Page::GroupCompare, Page::SurnameAnalysis, Page::ChromosomeAnalysis, Page::CopyPaste};
  return order;
}

void MainFrame::Tell(Page page) {
  if (page == Page::Preferences) {
    OptionsPage()->OnProfileChange();
    return;
  }
  if (auto* container = qobject_cast<PageContainer*>(PageWidget(page))) container->OnProfileChange();
}

void MainFrame::SetProfile(qint64 profileId) {
  SetProfileChangeRefused(false);
  for (size_t i = 0; i < profileIds_.size(); ++i) {
    if (profileIds_[i] == profileId) {
      profile_->setCurrentIndex(static_cast<int>(i));
      return;
    }
  }
}

QStringList& MainFrame::SortMatches(int text1, int text2, int chr, int start, int end, QStringList& lines) {
  return CurrentProfile::SortMatches(text1, text2, chr, start, end, lines);
}
