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

#include "shell/MenuBar.h"
#include "shell/PageHistory.h"
#include "shell/PreferencesPage.h"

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
class ResizeMyControls;
}

// A picture used as a button: a press that is not a contextual click is
// taken, and the release after it is a click.
class IconButton : public QLabel {
  Q_OBJECT

 public:
  IconButton(const QPixmap& picture, const QString& tip, QWidget* parent);

 Q_SIGNALS:
  void Clicked();
  void ContextMenuAsked(const QPoint& global);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  bool pressed_ = false;
};

class MainFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 18;
  static constexpr int kDesignWidth = 1280;
  static constexpr int kDesignHeight = 720;
  // The key timer acts on recorded keys at this period; it never spins.
  static constexpr int kTimerPeriodMs = 40;

  // window: the top-level window that shows the frame and the menu bar.
  explicit MainFrame(QMainWindow* window);
  ~MainFrame() override;
  // The one frame while it lives (null otherwise).
  static MainFrame* Instance();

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
  MatchControl* MatchPage() const;
  RelativeContainer* RelativePage() const;
  AncestorContainer* AncestorPage() const;
  MapSegmentsControl* MapSegmentsPage() const;
  PreferencesPage* OptionsPage() const;
  RelativeListContainer* DetailedList() const;
  ImportDataControl* DataImport() const;
  MRCAAnalysisContainer* MRCAAnalysis() const;
  ConfirmAncestorsControl* ConfirmationPage() const;
  DocumentationControl* Documentation() const;
  SurnameContainer* Surnames() const;
  GroupAnalysisContainer* GroupAnalysis() const;
  SurnameAnalysisContainer* SurnameAnalysis() const;
  GroupCompareContainer* GroupCompare() const;
  SegmentAnalysisContainer* SegmentAnalysis() const;
  CopyPasteWebData* CopyPasteWeb() const;
  QWidget* Page(int index) const;
  int CurrentPage() const;
  // The title page switching writes for a page ("" for the help page).
  static QString PageTitle(int page);

  // ---- State shared by navigation, profile switching and search
  bool AllProfiles = false;
  bool ESCHit = false;
  bool KeyDownHit = false;
  bool KeyLeftHit = false;
  bool KeyRightHit = false;
  bool KeyUpHit = false;
  PageHistory LastPage;
  QStringList ProfileGrps;
  std::vector<qint64> ProfileIds;
  QStringList ProfileRegions;
  QStringList ProfileSurnames;
  double ResizeRatio = 1.0;
  std::vector<qint64> SearchIds;
  std::shared_ptr<Profile>& CurrentProfile();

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
  void PageChange();
  void RelativePageCheck(int page, int tab);
  void BackForward(bool back);
  void GoBack_MouseUp() { BackForward(true); }
  void GoForward_MouseUp() { BackForward(false); }
  void HelpPages_MouseUp();
  void SelectPage(int page);

  // ---- Keys
  void TheTimer_Action();

  // ---- Profiles
  void LoadProfileNames();
  void myProfile_Change();
  void OnProfileChange();
  void SetCurrentProfile(qint64 profileId);
  void SetProfile(qint64 profileId);
  void SetProfileTables();
  static QStringList& SortMatches(int text1, int text2, int chr, int start, int end, QStringList& lines);
  // The pages told of a new profile, in the order they are told.
  static const std::vector<int>& ProfileChangePages();

  // ---- Search icon
  void SearchPage_MouseUp();
  void SearchPage_ContextualMenuAction(const QString& item);

  // ---- Import Data menu
  void AddImportMenu();
  // The import takes the bar off the window while it runs and puts it back
  // after; the bar is hidden, never destroyed.
  void ToggleMenuBar();
  // A maintenance routine disables the whole bar while it runs.
  void SetMenuBarEnabled(bool enabled);

  // ---- Other services
  void AddEditRelative();
  void SetIcon();
  void Event_Open();
  // Before the database is closed: asks a running import or routine to
  // stop and waits until it has.
  void StopRunningTask();
  // Shows a window modally; the main window hides meanwhile when the user
  // asked for that.
  void ShowWindow(QDialog* window);

  // The windows of other subsystems that the commands open. Each makes a
  // new window; an empty one means that window is not part of the program
  // yet, and the command goes on without it.
  struct WindowFactories {
    std::function<QDialog*()> SearchRelatives;
    std::function<QDialog*()> AdvanceSearch;
    std::function<QDialog*()> ReplaceAllFound;
    std::function<QDialog*()> GedcomImport;
    // The pasted-ahnentafel import: rooted at startingSeq, into the
    // relative's ahnentafel, titled with the import kind. It is accepted
    // when it imported.
    std::function<QDialog*(qint64 startingSeq, qint64 relativeId, const QString& kind)> ImportAhnentafel;
    std::function<QDialog*()> NewRelativeAdd;
    // No menu opens it; tests and later openers make it here.
    std::function<QDialog*()> NotesReplace;
  };
  static WindowFactories& Windows();
  // The Add Relative window while it is shown.
  QPointer<QDialog> AddRelativeWindow;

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
  void Tell(int page);
  void LoadSearchResultsOnPage();
  void MRCAView(int view);
  void OpenWindow(const std::function<QDialog*()>& factory);
  void Open(const QUrl& url);
  void EscapeKey();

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
  IconButton* back_ = nullptr;
  IconButton* forward_ = nullptr;
  IconButton* help_ = nullptr;
  ui::ResizeMyControls* ResizeMyControls1_ = nullptr;
  std::vector<QWidget*> page_;
};

// The main window's frame; only valid while it exists.
MainFrame& Main();
