#include "shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "core/App.h"
#include "core/DatabaseFiles.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "pages/chromosomeanalysis/FalsePositiveControl.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentmap/MapControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "shell/FileCommands.h"
#include "shell/MainFrame.h"
#include "shell/WindowFit.h"
#include "ui/CustomControls.h"
#include "ui/GuiMessages.h"
#include "ui/ListBox.h"
#include "ui/ModalFocus.h"
#include "ui/NarrativeEditor.h"
#include "ui/TaskStatus.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  frame_ = new MainFrame(this);
  // The design size, menu bar included, is what the window asks of the screen.
  askedSize_ = size();
  setCentralWidget(new shell::FrameScroller(frame_, frame_->size(), this));
  shell::FitWindowToScreen(this, askedSize_);
  fittedSize_ = size();
  myPagePanel = frame_->myPagePanel();
  myProfile = frame_->myProfile();

  // The File menu's commands are the database lifecycle's.
  frame_->FileCommands[0] = [this] { return _FileSaveAs_Action(); };
  frame_->FileCommands[1] = [this] { return _FileNewDatabase_Action(); };
  frame_->FileCommands[2] = [this] { return _FileOpenDatabase_Action(); };
  frame_->FileCommands[3] = [this] { return _FileBackupDatabase_Action(); };
  frame_->FileCommands[4] = [this] { return _FileRestoreDatabase_Action(); };
  frame_->FileCommands[5] = [this] { return _FileDecryptDatabase_Action(); };
  frame_->FileCommands[6] = [this] { return _FileQuit_Action(); };

  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) App().Event_Activate();
      else App().Event_Deactivate();
    });
  }
  ProjectEvents& events = App().Events();
  connect(&events, &ProjectEvents::ProjectSwitching, this, &MainWindow::ClearPagesForSwitch);
  connect(&events, &ProjectEvents::ProjectSwitched, this, &MainWindow::ClearRelativeSelectors);
  connect(&events, &ProjectEvents::RelativesCleared, this, &MainWindow::ClearRelativePages);
  connect(&events, &ProjectEvents::RelativeDeleted, this, &MainWindow::RelativeDeleted);
  connect(&events, &ProjectEvents::GroupsChanged, this, &MainWindow::ResetGroupPopups);
  connect(&events, &ProjectEvents::PageAsked, this, [this](int number) {
    const Page page = PageOf(number).value_or(Page::Help);
    // At a start the window is drawn before the opening page, whose fill
    // may take a while: a page asked before its first paint waits for it.
    const QWindow* handle = windowHandle();
    if (isVisible() && handle && !handle->isExposed()) {
      heldPage_ = page;
      return;
    }
    heldPage_.reset();
    frame_->SelectPage(page);
  });
  // After every modal window and every switch the keyboard is the window's
  // again, so that the menu's function keys act without a click.
  modalFocus_ = std::make_unique<ui::ModalFocus>(this, [this] { return frame_->PageWidget(frame_->CurrentPage()); });
  connect(&events, &ProjectEvents::ProjectSwitched, this, [this] { modalFocus_->ReturnToMainWindow(); });
  // Until a database is open; the search icon is the Edit menu's Search.
  menuBar()->setEnabled(false);
  frame_->SearchPage()->setEnabled(false);
  frame_->Event_Open();
}

MainWindow::~MainWindow() {
  if (&App().Main() == this) App().SetMainHooks(nullptr);
}

QLabel* MainWindow::Status() const { return frame_->Status(); }
QLabel* MainWindow::VersionFooter() const { return frame_->VersionFooter(); }
QTimer* MainWindow::TheTimer() const { return frame_->TheTimer(); }
QMenu* MainWindow::ImportMenu() const {
  const QList<QMenu*> menus = frame_->MenuBar()->Menus();
  return menus.size() > 2 ? menus[2] : nullptr;
}

// ------------------------------------------------------------- File menu

bool MainWindow::_FileNewDatabase_Action() { return DatabaseFiles::FileNewDatabase(); }
bool MainWindow::_FileOpenDatabase_Action() { return DatabaseFiles::FileOpenDatabase(); }
bool MainWindow::_FileSaveAs_Action() { return DatabaseFiles::FileSaveAs(); }
bool MainWindow::_FileBackupDatabase_Action() { return DatabaseFiles::FileBackupDatabase(); }
bool MainWindow::_FileRestoreDatabase_Action() { return DatabaseFiles::FileRestoreDatabase(); }
bool MainWindow::_FileDecryptDatabase_Action() { return DatabaseFiles::FileDecryptDatabase(); }
bool MainWindow::_FileQuit_Action() { return DatabaseFiles::FileQuit(); }

// ------------------------------------------------------------ Navigation

void MainWindow::TheTimer_Action() { frame_->TheTimer_Action(); }

qint64 MainWindow::ProfileIdAt(int index) const {
  const QVariant v = myProfile->itemData(index);
  return v.isValid() ? v.toLongLong() : -1;
}

void MainWindow::myProfile_Change() { frame_->myProfile_Change(); }

// ------------------------------------------------------------- MainHooks

void MainWindow::SetTitle(const QString& title) { setWindowTitle(title); }
void MainWindow::SetVersionFooter(const QString& text) { frame_->VersionFooter()->setText(text); }
void MainWindow::SetStatus(const QString& text) { frame_->Status()->setText(text); }
QString MainWindow::StatusText() const { return frame_->StatusText(); }

void MainWindow::HideMainWindow() {
  // Hiding nests: a box over a window that hid the main window keeps it
  // hidden until that window has closed too.
  if (hideDepth_++ > 0) return;
  hiddenForDialog_ = isVisible();
  if (!hiddenForDialog_) return;
  // Hidden on purpose is not closed: the program goes on when a box over a
  // secondary window closes while that window is the only one shown.
  quitOnLastClosed_ = QGuiApplication::quitOnLastWindowClosed();
  QGuiApplication::setQuitOnLastWindowClosed(false);
  focusBeforeHide_ = focusWidget();
  hide();
}

void MainWindow::ShowMainWindow() {
  if (hideDepth_ == 0 || --hideDepth_ > 0) return;
  if (hiddenForDialog_) {
    show();
    // Shown is not active: the menu's function keys would reach nothing
    // until the user clicked the window.
    raise();
    activateWindow();
    if (focusBeforeHide_ && focusBeforeHide_->isVisibleTo(this))
      focusBeforeHide_->setFocus(Qt::ActiveWindowFocusReason);
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastClosed_);
  }
  focusBeforeHide_ = nullptr;
  hiddenForDialog_ = false;
}

void MainWindow::SetWaitCursor(bool wait) {
  if (wait) {
    if (waitDepth_ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    waitDepth_ = 1;
  } else if (waitDepth_ > 0) {
    QApplication::restoreOverrideCursor();
    waitDepth_ = 0;
  }
}

void MainWindow::Quit(int) {
  // A close the user cancelled keeps the program.
  if (!closing_ && !close()) return;
  QCoreApplication::exit(ExitCode());
}

Steps<bool> MainWindow::SaveOrDiscardChanges() {
  // A cell still being edited, and text kept while other work held the
  // project, are stored before the project is left.
  ui::ListBox::CommitOpenEdits();
  ui::TaskStatus::StoreKeptWrites();
  std::vector<ui::NarrativeEditor*> toSave;
  if (!frame_->AskAboutDocuments(true, &toSave)) co_return false;
  co_return co_await MainFrame::SaveDocuments(std::move(toSave));
}

QString MainWindow::GetOpenFile(const QString& title, const QString& filter, const QString& startFolder) {
  ui::HiddenWhileOpen hidden;
  return QFileDialog::getOpenFileName(ui::DialogOwner(), title, startFolder, filter);
}

QString MainWindow::GetSaveFile(const QString& title, const QString& filter, const QString& startFolder,
                                const QString& suggestedName) {
  const QString start = startFolder.isEmpty() ? suggestedName : QDir(startFolder).filePath(suggestedName);
  return QFileDialog::getSaveFileName(ui::DialogOwner(), title, start, filter);
}

void MainWindow::LoadProfileNames() { frame_->LoadProfileNames(); }
bool MainWindow::KeepDocumentsForSwitch() { return frame_->KeepDocumentsForSwitch(); }
void MainWindow::ProfileSwitched(bool tellPages) { frame_->ProfileSwitched(tellPages); }
void MainWindow::SetProfile(qint64 profileId) { frame_->SetProfile(profileId); }
void MainWindow::ClearProfileSelection() { myProfile->setCurrentIndex(-1); }

void MainWindow::SelectFirstProfile() {
  if (myProfile->count() > 0) myProfile->setCurrentIndex(0);
}

void MainWindow::AddImportMenu() { frame_->AddImportMenu(); }

void MainWindow::ShowMenuBar() {
  menuBar()->setEnabled(true);
  frame_->SearchPage()->setEnabled(true);
}

void MainWindow::StartTimer() { frame_->TheTimer()->start(); }

void MainWindow::ClearPagesForSwitch() {
  frame_->DataImport()->ClearPage();
  frame_->CopyPasteWeb()->ClearList();
  frame_->OptionsPage()->FalsePositives()->ClearList();
  ClearRelativePages();
}

void MainWindow::ClearRelativePages() {
  frame_->DetailedList()->ClearList();
  RelativeContainer* relative = frame_->RelativePage();
  relative->RelativeId = -1;
  relative->didDataChange = false;
  relative->ClearRelativeForm();
  relative->RelativeList->DeleteAllRows();
  // The ids of the history belong to the database being left.
  relative->LastRelative.clear();
  relative->RelativeRecord.reset();
  relative->P2R.reset();
  relative->AssignMRCAs->ClearAncestors();
  frame_->MatchPage()->ClearList();
  frame_->SegmentAnalysis()->ClearPage();
  frame_->MapSegmentsPage()->SegmentMap->ClearMap();
  frame_->MRCAAnalysis()->ClearForSwitch();
  frame_->GroupAnalysis()->ClearForSwitch();
  frame_->SetSearchIds({});
}

void MainWindow::RelativeDeleted(qint64 relativeId) {
  std::vector<qint64>& shown = frame_->RelativePage()->LastRelative;
  for (auto i = shown.size(); i-- > 0;)
    if (shown[i] == relativeId) shown.erase(shown.begin() + static_cast<std::ptrdiff_t>(i));
  frame_->DetailedList()->RemoveRelative(relativeId);
}

void MainWindow::ClearRelativeSelectors() {
  RelativeContainer* relative = frame_->RelativePage();
  relative->FamilyGroup->clear();
  const QSignalBlocker block(relative->btnStatusSelect);
  relative->btnStatusSelect->clear();
  // The relative list's status pop-up holds the codes of the database left.
  QComboBox* listStatus = frame_->DetailedList()->btnStatusSelect();
  const QSignalBlocker quiet(listStatus);
  listStatus->clear();
}

void MainWindow::ResetGroupPopups() {
  frame_->RelativePage()->FamilyGroup->clear();
  frame_->DetailedList()->btnSelectGroup()->clear();
}

bool MainWindow::EnableWindowResizing(bool forMaximize) {
  Q_UNUSED(forMaximize);
  Application& app = App();
  if (app.UseResizeMyControls) return true;
  if (!Utilities::YesNo(app.Main().Window(), QStringLiteral("Allow Window Resizing?"),
                        QStringLiteral("Do you want to enable Window resizing?  "),
                        QStringLiteral("Warning:  Some computers/operating systems do not work correctly with the "
                                       "resizing logic and it can affect performance.  This can be reset in "
                                       "Options."))) {
    return false;
  }
  app.UseResizeMyControls = true;
  app.SaveOptions();
  Utilities::ShowMsg(app.Main().Window(), QStringLiteral("Please restart"));
  app.Main().EndProgram(0);
  return true;
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || closing_) return;
  auto* change = static_cast<QWindowStateChangeEvent*>(event);
  if ((windowState() & Qt::WindowMaximized) && !(change->oldState() & Qt::WindowMaximized)) {
    // Event_Maximize: without window resizing the window keeps its size.
    SettingsControl* settings = frame_->OptionsPage() ? frame_->OptionsPage()->Settings() : nullptr;
    const bool resizing = settings ? settings->EnableWindowResizing(true) : EnableWindowResizing(true);
    if (!resizing && !QuitRequested()) QTimer::singleShot(0, this, [this] { showNormal(); });
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The frame's margins are known once the window is on the screen: the
  // first expose fits the window again with them, unless a caller has
  // sized it meanwhile.
  if (event->type() == QEvent::Expose && !fittedOnScreen_ && watched == windowHandle() && isVisible()) {
    fittedOnScreen_ = true;
    if (size() == fittedSize_) shell::FitWindowToScreen(this, askedSize_);
  }
  // The expose draws the window; the page held follows in a later turn.
  if (event->type() == QEvent::Expose && heldPage_ && watched == windowHandle())
    QMetaObject::invokeMethod(this, &MainWindow::ShowHeldPage, Qt::QueuedConnection);
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowHeldPage() {
  const QWindow* handle = windowHandle();
  if (!heldPage_ || (handle && !handle->isExposed())) return;
  const Page page = *heldPage_;
  heldPage_.reset();
  frame_->SelectPage(page);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  // A close under way finishes itself once what it waits for has ended.
  if (closing_) {
    event->ignore();
    return;
  }
  // Asked before anything stops, so that Cancel leaves all as it was; a
  // program that ends on its own offers no Cancel.
  const bool ending = QuitRequested();
  // The question takes the focus from a cell being edited: stored once the
  // work that holds the project has ended, not refused and lost.
  ui::ListBox::KeepRefusedEdits();
  std::vector<ui::NarrativeEditor*> toSave;
  if (!frame_->AskAboutDocuments(!ending, &toSave)) {
    ui::ListBox::StoreKeptEdits();
    event->ignore();
    return;
  }
  closing_ = true;
  // From here on nothing new starts (the compaction after a removal), and
  // the commands that waited for a lent connection are dropped.
  quitRequested = true;
  DropWaitingCommands();
  frame_->DataImport()->ClosePasteWindow();
  inCloseEvent_ = true;
  Steps<bool> close = Close(std::move(toSave), ending);
  inCloseEvent_ = false;
  // Refused for now when it waits: it closes the window itself at its end.
  if (close.Done() && close.Get()) closed_ = true;
  event->setAccepted(closed_);
}

Steps<bool> MainWindow::Close(std::vector<ui::NarrativeEditor*> toSave, bool ending) {
  QPointer<MainWindow> self(this);
  // A running import or routine stops at its next slice, and a compaction
  // ends, before the database is optimised, closed and copied.
  co_await frame_->StopRunningTask();
  // A cell still being edited is stored as Return stores it, before the
  // relative page's form and the settings are saved.
  ui::ListBox::CommitOpenEdits();
  ui::ListBox::StoreKeptEdits();
  ui::TaskStatus::StoreKeptWrites();
  // Saved after the tasks ended, outside their transactions. One that was
  // not stored keeps the program open (the save said why).
  if (!co_await MainFrame::SaveDocuments(std::move(toSave)) && !ending) {
    closing_ = false;
    quitRequested = false;
    co_return false;
  }
  frame_->TheTimer()->stop();
  co_await DatabaseFiles::MainWindowClosingSteps();
  // Ended from the event loop: the close the event refused is done now.
  if (self && !inCloseEvent_) {
    closed_ = true;
    close();
  }
  co_return true;
}
