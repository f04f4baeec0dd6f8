#pragma once
// What the pages ask of the main window that hosts them: the other pages
// they hand work to, page switching, the page title and panel, the menu bar,
// modal windows and the state the pages share. What the lower layer asks of
// the window too (status line, wait cursor, messages, file dialogs, the
// current profile and its switching) the pages ask through App().Main().
// The shell's main window implements it; without a window (tests of a lone
// page, after it closed) there is none.

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "model/CurrentProfile.h"
#include "model/SearchMethods.h"
#include "ui/Page.h"
#include "ui/PageHistory.h"

class AncestorContainer;
class ConfirmAncestorsControl;
class DocumentationControl;
class GroupAnalysisContainer;
class GroupCompareContainer;
class MatchControl;
class OptionsContainer;
class Profile;
class RelativeContainer;
class RelativeListContainer;
class SegmentAnalysisContainer;
class SurnameAnalysisContainer;
class SurnameContainer;

class PageHost {
 public:
  virtual ~PageHost();
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;
  // The main window while it lives (null otherwise).
  static PageHost* Instance();

  // ---- The window around the pages
  // The title above the page panel.
  virtual void SetPageTitle(const QString& title) = 0;
  // The text of the status line (written through App().Main().SetStatus).
  virtual QString StatusText() const = 0;
  // The size of the frame that holds the pages, below the menu bar.
  virtual QSize FrameSize() const = 0;
  // The page panel takes input, or not while a window works on it.
  virtual void SetPagesEnabled(bool enabled) = 0;

  // ---- Pages
  virtual MatchControl* MatchPage() const = 0;
  virtual RelativeContainer* RelativePage() const = 0;
  virtual AncestorContainer* AncestorPage() const = 0;
  virtual OptionsContainer* OptionsPage() const = 0;
  virtual RelativeListContainer* DetailedList() const = 0;
  virtual ConfirmAncestorsControl* ConfirmationPage() const = 0;
  virtual DocumentationControl* Documentation() const = 0;
  virtual SurnameContainer* Surnames() const = 0;
  virtual GroupAnalysisContainer* GroupAnalysis() const = 0;
  virtual SurnameAnalysisContainer* SurnameAnalysis() const = 0;
  virtual GroupCompareContainer* GroupCompare() const = 0;
  virtual SegmentAnalysisContainer* SegmentAnalysis() const = 0;
  virtual Page CurrentPage() const = 0;
  // Shows the page; a value that is no page shows nothing.
  virtual void SelectPage(Page page) = 0;

  // ---- The current profile: the one the lower layer keeps
  // (App().Main().CurrentProfile()), read here; the shell's profile switch
  // writes it there. Pages read it through their base's Current().
  const std::shared_ptr<Profile>& CurrentProfile() const;

  // ---- Menu bar and windows
  // The import takes the bar off the window while it runs and puts it back
  // after; the bar is hidden, never destroyed.
  virtual void ToggleMenuBar() = 0;
  // A maintenance routine disables the whole bar while it runs.
  virtual void SetMenuBarEnabled(bool enabled) = 0;
  // Shows a window modally and deletes it after; the main window hides
  // meanwhile when the user asked for that.
  virtual void ShowModal(QDialog* window) = 0;

  // ---- State shared by navigation, profile switching and search
  // The relatives the last search found, and whether with every profile's.
  // A search still scanning is scanned to its end first.
  const std::vector<qint64>& SearchIds() const {
    if (scan_) {
      scan_->Finish();
      searchIds_ = scan_->Found();
      scan_.reset();
    }
    return searchIds_;
  }
  // A new search replaces the last one, and ends its scan.
  void SetSearchIds(std::vector<qint64> ids) {
    scan_.reset();
    searchIds_ = std::move(ids);
  }
  // A search whose ids are still to be read: the relative list scans it a
  // window at a time while it lists the rows (SearchScan()); whoever asks
  // for SearchIds() first has it scanned to its end.
  void SetSearchScan(std::shared_ptr<SearchMethods::SearchScan> scan) {
    searchIds_.clear();
    scan_ = std::move(scan);
  }
  const std::shared_ptr<SearchMethods::SearchScan>& SearchScan() const { return scan_; }
  bool AllProfiles() const { return allProfiles_; }
  void SetAllProfiles(bool all) { allProfiles_ = all; }
  // The pages shown, for back and forward.
  const PageHistory& LastPage() const { return lastPage_; }
  void ClearPageHistory() { lastPage_.Clear(); }
  // The current profile's ancestor tables: valid regions, groups and
  // surnames of its own relative's ahnentafel. SetProfileTables() reads
  // them again (emptied for a profile without its own relative).
  const CurrentProfile::AncestorTables& ProfileTables() const { return profileTables_; }
  void SetProfileTables();
  void SetProfileTables(CurrentProfile::AncestorTables tables) { profileTables_ = std::move(tables); }
  // The scale the window-resizing helper last applied to the main window.
  double ResizeRatio() const { return resizeRatio_; }
  // Whether the last profile selected (MainHooks::SetProfile) was refused:
  // the user kept a changed document there, or its Save did not store it.
  bool ProfileChangeRefused() const { return profileChangeRefused_; }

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

 protected:
  PageHost();
  PageHistory& History() { return lastPage_; }
  void SetResizeRatio(double ratio) { resizeRatio_ = ratio; }
  void SetProfileChangeRefused(bool refused) { profileChangeRefused_ = refused; }

 private:
  mutable std::vector<qint64> searchIds_;
  mutable std::shared_ptr<SearchMethods::SearchScan> scan_;
  bool allProfiles_ = false;
  PageHistory lastPage_;
  CurrentProfile::AncestorTables profileTables_;
  double resizeRatio_ = 1.0;
  bool profileChangeRefused_ = false;
};

// The hosting main window; only valid while it exists.
PageHost& Host();
