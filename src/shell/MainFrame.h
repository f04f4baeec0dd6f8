#pragma once
// Everything the main window shows below its menu bar: the page panel with
// its 18 pages, the title, the profile selector, the four icons, the status,
// version and system lines; and what the window does: the menu commands,
// page switching with its history, the key timer, the current profile and
// the Import Data menu. The main window hosts it as its central widget and
// gives it the shared menu bar.

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/Steps.h"
#include "pages/preferences/OptionsContainer.h"
#include "shell/MenuBar.h"
#include "ui/IconButton.h"
#include "ui/PageHost.h"

class AboutPage;
class AncestorContainer;
class ConfirmAncestorsControl;
class CopyPasteWebData;
class DocumentationControl;
class GroupAnalysisContainer;
class GroupCompareContainer;
class ImportDataControl;
class KeyRecorder;
class MapSegmentsControl;
class MatchControl;
class MRCAAnalysisContainer;
class PageContainer;
class PageRegistry;
class Profile;
class ProfileControl;
class QComboBox;
class QDialog;
class QFrame;
class QMainWindow;
class QStackedWidget;
class QTimer;
class RelativeContainer;
class RelativeListContainer;
class SegmentAnalysisContainer;
class SurnameAnalysisContainer;
class SurnameContainer;
namespace ui {
class NarrativeEditor;
class ResizeMyControls;
}  // namespace ui

class MainFrame : public QWidget, public PageHost {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 1280;
  static constexpr int kDesignHeight = 720;
  // The key timer acts on recorded keys at this period; it never spins.
  static constexpr int kTimerPeriodMs = 40;

  // window: the top-level window that shows the frame and the menu bar.
  explicit MainFrame(QMainWindow* window);
  ~MainFrame() override;
  // The one frame while it lives (null otherwise).
  static MainFrame* Instance();

  // ---- The window around the pages (PageHost)
  void SetPageTitle(const QString& title) override;
  QString StatusText() const override;
  // The part of the frame the window shows (all of it unless it scrolls).
  QSize FrameSize() const override;
  void SetPagesEnabled(bool enabled) override;

  // ---- Controls
  QFrame* myPagePanelBorder() const { return border_; }
  QStackedWidget* myPagePanel() const { return pages_; }
  QLabel* Status() const { return status_; }
  QTimer* TheTimer() const { return timer_; }
  QLabel* VersionFooter() const { return versionFooter_; }
  QComboBox* myProfile() const { return profile_; }
  IconButton* SearchPage() const { return search_; }
  QLabel* OSVersion() const { return osVersion_; }
  QLabel* PageName() const { return pageName_; }
  IconButton* GoBack() const { return back_; }
  IconButton* GoForward() const { return forward_; }
  IconButton* HelpPages() const { return help_; }
  MainMenuBar* MenuBar() const { return menuBar_; }
  KeyRecorder* Keys() const { return keys_; }
  ui::ResizeMyControls* ResizeMyControls1() const { return ResizeMyControls1_; }

  // ---- Pages
  AboutPage* HelpPage() const;
  ProfileControl* ProfilePage() const;
  MatchControl* MatchPage() const override;
  RelativeContainer* RelativePage() const override;
  AncestorContainer* AncestorPage() const override;
  MapSegmentsControl* MapSegmentsPage() const;
  OptionsContainer* OptionsPage() const override;
  RelativeListContainer* DetailedList() const override;
  ImportDataControl* DataImport() const;
  MRCAAnalysisContainer* MRCAAnalysis() const;
  ConfirmAncestorsControl* ConfirmationPage() const override;
  DocumentationControl* Documentation() const override;
  SurnameContainer* Surnames() const override;
  GroupAnalysisContainer* GroupAnalysis() const override;
  SurnameAnalysisContainer* SurnameAnalysis() const override;
  GroupCompareContainer* GroupCompare() const override;
  SegmentAnalysisContainer* SegmentAnalysis() const override;
  CopyPasteWebData* CopyPasteWeb() const;
  QWidget* PageWidget(Page page) const;
  Page CurrentPage() const override;
  // The title page switching writes for a page ("" for the help page).
  static QString PageTitle(Page page);

  // ---- State shared by navigation, profile switching and search
  bool ESCHit = false;
  bool KeyDownHit = false;
  bool KeyLeftHit = false;
  bool KeyRightHit = false;
  bool KeyUpHit = false;
  // The ids kept beside the profile selector's entries.
  const std::vector<qint64>& ProfileIds() const { return profileIds_; }
  // What the tests set of the state the pages share.
  using PageHost::History;
  using PageHost::SetResizeRatio;
  // The Add Relative window while it is shown.
  QDialog* AddRelativeWindow() const { return addRelativeWindow_; }

  // ---- Menu binding
  void AddMenuHandlers(QObject* window);
  const MenuRegistry& Registry() const { return registry_; }

  // ---- Menu commands: true when carried out, false when declined.
  bool _EditCut_Action();
  bool _EditCopy_Action();
  bool _EditPaste_Action();
  bool _EditClear_Action();
  bool _EditSelectAll_Action();
  bool _EditSearch_Action();
  bool _EditAdvancedSearch_Action();
  bool _EditReplaceAll_Action();
  bool _EditProfiles_Action();
  bool _EditPreferencesMenu_Action();
  bool _EditImportTemplates_Action();
  bool _ImportMenu_Action();
  bool _AddRelative_Action();
  bool _RelativeNotes_Action();
  bool _RelativeAhnentafel_Action();
  bool _RelativeFamilyComparison_Action();
  bool _RelativeDNAComparison_Action();
  bool _RelativeICWAnalysis_Action();
  bool _RelativeMergeRelatives_Action();
  bool _DisplayAncestors_Action();
  bool _DisplayChromosomes_Action();
  bool _DisplayRelativeList_Action();
  bool _DisplaySegmentMap_Action();
  bool _AnalysisSegmentMRCAs_Action(int index);
  bool _AnalysisGroupsAssociatedwithMRCAs_Action(int index);
  bool _ICWProfileGroup_Action();
  bool _MRCARegionClusters_Action();
  bool _ChromosomeAnalysis_Action(int index);
  bool _UtilitiesLoadGedcom_Action();
  bool _UtilitiesManageSurnames_Action();
  bool _UtilitiesCopyPasteWebData_Action(int index);
  bool _Help_Action();
  bool _HelpQVXWebsite_Action();
  bool _HelpUserGroup_Action();
  bool _HelpUserGuide_Action();
  bool _HelpVideoTutorials_Action();
  bool _HelpCheckforNewRelease_Action();
  // The File menu's commands belong to the database lifecycle; the main
  // window registers them here.
  std::function<bool()> FileCommands[7];  // in the order of FileCommandNames()
  static const QStringList& FileCommandNames();

  // ---- Page switching and history
  void myPagePanel_Change();
  // The page shown takes up its project: once a connection lent to a
  // statement beside the window is back (ShowPage), one for changes asked
  // meanwhile.
  void PageChange();
  void RelativePageCheck(Page page, int tab);
  void BackForward(bool back);
  void GoBack_MouseUp() { BackForward(true); }
  void GoForward_MouseUp() { BackForward(false); }
  void HelpPages_MouseUp();
  void SelectPage(Page page) override;

  // ---- Keys
  void TheTimer_Action();

  // ---- Profiles
  void LoadProfileNames();
  void myProfile_Change();
  // Before the profile changes: the document pages' changed documents are
  // asked about as at close; false on Cancel or a Save that did not store.
  bool KeepDocumentsForProfileChange();
  // The window's parts of the profile switch (MainHooks::SwitchProfile):
  // before a told change, the documents kept or the selector put back;
  // after, the selector, the ancestor tables and, told, the pages.
  bool KeepDocumentsForSwitch();
  void ProfileSwitched(bool tellPages);
  void SetProfile(qint64 profileId);
  static QStringList& SortMatches(int text1, int text2, int chr, int start, int end, QStringList& lines);
  // The pages told of a new profile, in the order they are told.
  static const std::vector<Page>& ProfileChangePages();

  // ---- Search icon
  void SearchPage_MouseUp();
  void SearchPage_ContextualMenuAction(const QString& item);

  // ---- Import Data menu
  // Built from the Templates table once no statement beside the window
  // holds the connection (BuildImportMenu), one for those asked meanwhile.
  void AddImportMenu();
  // The import takes the bar off the window while it runs and puts it back
  // after; the bar is hidden, never destroyed.
  void ToggleMenuBar() override;
  // A maintenance routine disables the whole bar while it runs.
  void SetMenuBarEnabled(bool enabled) override;

  // ---- Other services
  void AddEditRelative();
  void SetIcon();
  void Event_Open();
  // Before the database is closed: asks a running import or routine to
  // stop and goes on, from the event loop, once it has and a compaction
  // under way has ended; the status line says what it waits for.
  Steps<> StopRunningTask();
  // Before the project is left: each document page's changed document is
  // asked about in turn (Save, Discard, and Cancel when mayCancel), those
  // to be saved put in *toSave. False on Cancel, and nothing asked after it.
  bool AskAboutDocuments(bool mayCancel, std::vector<ui::NarrativeEditor*>* toSave) const;
  bool HasUnsavedDocuments() const;
  std::vector<ui::NarrativeEditor*> DocumentPages() const;
  // Saves them, once a connection lent beside the window is back; false
  // when one of them was not stored.
  static Steps<bool> SaveDocuments(std::vector<ui::NarrativeEditor*> documents);
  void ShowModal(QDialog* window) override;

  // Hands a web address to the browser (http and https only).
  std::function<void(const QUrl&)> OpenUrl;

 Q_SIGNALS:
  // An item of the Import Data menu: start an import with this template.
  void ImportTemplateChosen(const QString& description, const QString& provider);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void BuildControls();
  void BuildPages();
  bool Locked() const;
  void Tell(Page page);
  void LoadSearchResultsOnPage();
  void MRCAView(int view);
  void OpenWindow(const std::function<QDialog*()>& factory);
  void Open(const QUrl& url);
  void EscapeKey();
  void ShowPage();
  void BuildImportMenu();

  QMainWindow* window_;
  MainMenuBar* menuBar_ = nullptr;
  MenuRegistry registry_;
  KeyRecorder* keys_ = nullptr;
  QFrame* border_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer* timer_ = nullptr;
  QLabel* versionFooter_ = nullptr;
  QComboBox* profile_ = nullptr;
  IconButton* search_ = nullptr;
  QLabel* osVersion_ = nullptr;
  QWidget* rectangle1_ = nullptr;
  QLabel* pageName_ = nullptr;
  QFont titleFont_;  // the title's size before a long title steps it down
  IconButton* back_ = nullptr;
  IconButton* forward_ = nullptr;
  IconButton* help_ = nullptr;
  ui::ResizeMyControls* ResizeMyControls1_ = nullptr;
  // Null while the pages are built: a page asking for another then gets none.
  template <class T>
  T* PageAs(Page page) const;
  std::unique_ptr<PageRegistry> pageRegistry_;
  std::vector<qint64> profileIds_;
  QPointer<QDialog> addRelativeWindow_;
};

// The main window's frame; only valid while it exists.
MainFrame& Main();
