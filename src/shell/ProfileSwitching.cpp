// The main window's current profile: the profile selector, switching the
// profile and telling the pages, and the current profile's ancestor tables.

#include <QComboBox>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"
#include "model/CurrentProfile.h"
#include "pages/PageContainer.h"
#include "pages/dataimport/ImportDataControl.h"
#include "shell/MainFrame.h"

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

  // The profile switch is the one writer of the current profile.
  std::shared_ptr<Profile>& current = app.Main().CurrentProfile;
  // A current profile that is no longer in the table gives way: no page
  // may go on using its id.
  const bool removed = current && current->Id >= 0 &&
                       std::find(profileIds_.begin(), profileIds_.end(), current->Id) == profileIds_.end();
  if (profileIds_.empty()) {
    if (removed) {
      current = std::make_shared<Profile>();
      SetProfileTables(CurrentProfile::AncestorTables{});
      if (app.AppLoaded) {
        for (Page page : ProfileChangePages()) Tell(page);
        DataImport()->ClearPage();
        ClearPageHistory();
        Q_EMIT app.Events().SegmentMapOutdated();
        PageChange();
      }
    }
    return;
  }
  if (removed && app.AppLoaded) {
    profile_->setCurrentIndex(0);  // its change event switches every page
    return;
  }
  if (!current || removed) SetCurrentProfile(profileIds_.front());
  if (current) SetProfile(current->Id);
}

void MainFrame::myProfile_Change() {
  if (!App().AppLoaded) return;
  const int row = profile_->currentIndex();
  if (row < 0) return;
  const qint64 id = profile_->itemData(row).toLongLong();
  if (CurrentProfile() && CurrentProfile()->Id == id) return;
  if (!KeepDocumentsForProfileChange()) {
    // Cancel, or a Save that did not store: the profile stays, and so does the text.
    const QSignalBlocker block(profile_);
    SetProfile(CurrentProfile()->Id);
    SetProfileChangeRefused(true);
    return;
  }
  OnProfileChange();
  for (Page page : ProfileChangePages()) Tell(page);
  PageChange();
}

bool MainFrame::KeepDocumentsForProfileChange() {
  // A profile that was removed takes its documents with it: nothing to keep.
  const std::shared_ptr<Profile>& current = CurrentProfile();
  if (!current || current->Id < 0 ||
      std::find(profileIds_.begin(), profileIds_.end(), current->Id) == profileIds_.end())
    return true;
  // Asked and saved while the profile they belong to is still the current one.
  std::vector<ui::NarrativeEditor*> toSave;
  return AskAboutDocuments(true, &toSave) && SaveDocuments(toSave);
}

void MainFrame::OnProfileChange() {
  const int row = profile_->currentIndex();
  const qint64 id = row >= 0 ? profile_->itemData(row).toLongLong() : -1;
  if (CurrentProfile() && CurrentProfile()->Id == id) return;
  SetProfile(id);
  SetCurrentProfile(id);
  DataImport()->ClearPage();
  ClearPageHistory();
  Q_EMIT App().Events().SegmentMapOutdated();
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

void MainFrame::SetCurrentProfile(qint64 profileId) {
  if (profileId < 0) return;
  std::shared_ptr<Profile> profile = ProfileSelection::LoadProfile(profileId);
  if (!profile) return;
  App().Main().CurrentProfile = std::move(profile);
  SetProfileTables();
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
