#pragma once
// The main window: the shared menu bar above the frame that holds the
// pages, title, profile selector, icons and status lines (MainFrame). It is
// the lower layer's MainHooks while it lives, and carries the window's own
// events: open, maximise and close.

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "core/MainHooks.h"
#include "ui/Page.h"

class MainFrame;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
namespace ui {
class ModalFocus;
class NarrativeEditor;
}  // namespace ui

class MainWindow : public QMainWindow, public MainHooks {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  MainFrame* Frame() const { return frame_; }

  // ---- Controls
  QLabel* Status() const;
  QLabel* VersionFooter() const;
  QTimer* TheTimer() const;
  QStackedWidget* myPagePanel = nullptr;
  QComboBox* myProfile = nullptr;
  // The Import Data menu as last rebuilt.
  QMenu* ImportMenu() const;

  // ---- File menu handlers: true when the command was carried out.
  bool _FileNewDatabase_Action();
  bool _FileOpenDatabase_Action();
  bool _FileSaveAs_Action();
  bool _FileBackupDatabase_Action();
  bool _FileRestoreDatabase_Action();
  bool _FileDecryptDatabase_Action();
  bool _FileQuit_Action();

  // ---- Navigation
  void TheTimer_Action();
  void myProfile_Change();
  // The id kept beside a selector entry.
  qint64 ProfileIdAt(int index) const;

  // The close has ended: the project closed and copied, the window closed.
  bool Closed() const { return closed_; }

  // ---- MainHooks
  QObject* Window() override { return this; }
  void SetTitle(const QString& title) override;
  void SetVersionFooter(const QString& text) override;
  void SetStatus(const QString& text) override;
  QString StatusText() const override;
  void HideMainWindow() override;
  void ShowMainWindow() override;
  void SetWaitCursor(bool wait) override;
  void Quit(int exitCode) override;
  Steps<bool> SaveOrDiscardChanges() override;
  QString GetOpenFile(const QString& title, const QString& filter, const QString& startFolder) override;
  QString GetSaveFile(const QString& title, const QString& filter, const QString& startFolder,
                      const QString& suggestedName) override;
  void LoadProfileNames() override;
  void SetProfile(qint64 profileId) override;
  void ClearProfileSelection() override;
  void SelectFirstProfile() override;
  void AddImportMenu() override;
  void ShowMenuBar() override;
  void StartTimer() override;

  // ---- What the lower layer tells the pages that spans pages
  // (ProjectEvents): a switch empties the pages (import, copy-paste, false
  // positives, then those of ClearRelativePages) and afterwards the
  // selectors built from the project left.
  void ClearPagesForSwitch();
  // The pages that show relatives and their segments (relative list,
  // relative page with its results and ancestors, segment list, chromosome
  // analysis, segment map, MRCA and group analyses, search results).
  void ClearRelativePages();
  void ClearRelativeSelectors();
  // The relative page forgets the relative in its recently shown list and
  // the relative list drops its row.
  void RelativeDeleted(qint64 relativeId);
  // The relative list's segment-group pop-up and the relative page's
  // family-group box are emptied, to be filled afresh.
  void ResetGroupPopups();

  // Asks whether window resizing may be switched on (when it is off) and
  // answers whether it is on; Yes saves the choice and ends the program.
  static bool EnableWindowResizing(bool forMaximize);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The profile switch's window parts, in the frame.
  bool KeepDocumentsForSwitch() override;
  void ProfileSwitched(bool tellPages) override;

 private:
  MainFrame* frame_ = nullptr;
  // The close's steps after its question: they may go on from the event
  // loop (the tasks' stop, a lent connection), the window closed at their end.
  Steps<bool> Close(std::vector<ui::NarrativeEditor*> toSave, bool ending);
  bool closing_ = false;
  bool closed_ = false;
  bool inCloseEvent_ = false;
  bool hiddenForDialog_ = false;
  int hideDepth_ = 0;
  bool quitOnLastClosed_ = true;
  // The control that had the focus when the window hid.
  QPointer<QWidget> focusBeforeHide_;
  int waitDepth_ = 0;
  std::unique_ptr<ui::ModalFocus> modalFocus_;
  // The size the window asks of the screen, the size it was fitted to when
  // built, and whether the first expose has fitted it with its frame.
  QSize askedSize_;
  QSize fittedSize_;
  bool fittedOnScreen_ = false;
  // The page asked for while the window was shown but not yet drawn.
  std::optional<Page> heldPage_;
  void ShowHeldPage();
};
