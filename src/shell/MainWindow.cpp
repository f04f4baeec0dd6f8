#include "shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <map>

#include "common/Messages.h"
#include "core/App.h"
#include "core/DatabaseFiles.h"
#include "core/ProfileSelection.h"
#include "model/Profile.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Tarnwick"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(QStringLiteral("Profile:"), central));
  myProfile = new QComboBox(central);
  myProfile->setObjectName(QStringLiteral("myProfile"));
  myProfile->setMinimumContentsLength(20);
  myProfile->setEnabled(false);
  top->addWidget(myProfile);
  top->addStretch(1);
  layout->addLayout(top);

  myPagePanel = new QStackedWidget(central);
  myPagePanel->setObjectName(QStringLiteral("myPagePanel"));
  for (int i = 0; i < kPageCount; ++i) {
    auto* page = new QWidget(myPagePanel);
    page->setObjectName(QStringLiteral("page%1").arg(i));
    myPagePanel->addWidget(page);
  }
  layout->addWidget(myPagePanel, 1);
  setCentralWidget(central);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  versionFooter_ = new QLabel(this);
  versionFooter_->setObjectName(QStringLiteral("VersionFooter"));
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(versionFooter_);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TheTimer"));
  timer_->setInterval(kTimerPeriodMs);
  connect(timer_, &QTimer::timeout, this, &MainWindow::TheTimer_Action);

  connect(myProfile, &QComboBox::currentIndexChanged, this, [this](int) { myProfile_Change(); });
  connect(myPagePanel, &QStackedWidget::currentChanged, this, &MainWindow::PageChange);
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      if (state == Qt::ApplicationActive) App().Event_Activate();
      else App().Event_Deactivate();
    });
  }
  qApp->installEventFilter(this);

  BuildMenus();
  menuBar()->setEnabled(false);  // until a database is open
  resize(1200, 800);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  if (&App().Main() == this) App().SetMainHooks(nullptr);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  auto add = [&](const QString& caption, const QString& name, bool (MainWindow::*handler)()) {
    QAction* a = file->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };
  add(QStringLiteral("New Database"), QStringLiteral("FileNewDatabase"), &MainWindow::_FileNewDatabase_Action);
  add(QStringLiteral("Open Database"), QStringLiteral("FileOpenDatabase"), &MainWindow::_FileOpenDatabase_Action);
  add(QStringLiteral("Save As"), QStringLiteral("FileSaveAs"), &MainWindow::_FileSaveAs_Action);
  file->addSeparator();
  add(QStringLiteral("Backup Database"), QStringLiteral("FileBackupDatabase"), &MainWindow::_FileBackupDatabase_Action);
  add(QStringLiteral("Restore Database"), QStringLiteral("FileRestoreDatabase"),
      &MainWindow::_FileRestoreDatabase_Action);
  add(QStringLiteral("Export a Decrypted Database"), QStringLiteral("FileDecryptDatabase"),
      &MainWindow::_FileDecryptDatabase_Action);
  file->addSeparator();
  QAction* quit = add(QStringLiteral("E&xit"), QStringLiteral("FileQuit"), &MainWindow::_FileQuit_Action);
  quit->setMenuRole(QAction::QuitRole);

  importMenu_ = menuBar()->addMenu(QStringLiteral("Import Data"));
  importMenu_->setObjectName(QStringLiteral("Import Data"));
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

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
        key == Qt::Key_Escape) {
      // One press passes the window and several widgets; it is kept once.
      const bool seen = key == lastKey_ && (press->timestamp() != 0 ? press->timestamp() == lastKeyTime_
                                                                    : press == lastKeyEvent_);
      if (!seen) pendingKeys_.push_back(key);
      lastKeyEvent_ = press;
      lastKeyTime_ = press->timestamp();
      lastKey_ = key;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::TheTimer_Action() {
  if (!App().IsAppActive) {
    pendingKeys_.clear();
    return;
  }
  while (!pendingKeys_.empty()) {
    const int key = pendingKeys_.front();
    pendingKeys_.pop_front();
    if (key == Qt::Key_Escape) {
      EscapePressed();
    } else if (App().Options && App().Options->UseArrowKeys) {
      ArrowKeyPressed(key);
    }
  }
}

qint64 MainWindow::ProfileIdAt(int index) const {
  const QVariant v = myProfile->itemData(index);
  return v.isValid() ? v.toLongLong() : -1;
}

void MainWindow::myProfile_Change() {
  Application& app = App();
  if (!app.AppLoaded) return;
  const int index = myProfile->currentIndex();
  if (index < 0) return;
  const qint64 id = ProfileIdAt(index);
  if (CurrentProfile && CurrentProfile->Id == id) return;
  SetCurrentProfile(id);
  app.UpdateMapSegments = true;
  PageChange(myPagePanel->currentIndex());
}

void MainWindow::PageChange(int page) {
  Application& app = App();
  if (app.AppLoaded && app.Options && page >= 0) app.Options->OpeningPage = page;
}

// ------------------------------------------------------------- MainHooks

void MainWindow::SetTitle(const QString& title) { setWindowTitle(title); }
void MainWindow::SetVersionFooter(const QString& text) { versionFooter_->setText(text); }
void MainWindow::SetStatus(const QString& text) { status_->setText(text); }

void MainWindow::HideWindow() {
  hiddenForDialog_ = isVisible();
  if (hiddenForDialog_) hide();
}

void MainWindow::ShowWindow() {
  if (hiddenForDialog_) show();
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
  if (!closing_) close();
  QCoreApplication::exit(ExitCode());
}

QString MainWindow::GetOpenFile(const QString& title, const QString& filter, const QString& startFolder) {
  HideWindow();
  const QString path = QFileDialog::getOpenFileName(this, title, startFolder, filter);
  ShowWindow();
  return path;
}

QString MainWindow::GetSaveFile(const QString& title, const QString& filter, const QString& startFolder,
                                const QString& suggestedName) {
  const QString start = startFolder.isEmpty() ? suggestedName : QDir(startFolder).filePath(suggestedName);
  return QFileDialog::getSaveFileName(this, title, start, filter);
}

void MainWindow::LoadProfileNames() {
  QString error;
  const auto names = ProfileSelection::ProfileNames(&error);
  {
    const QSignalBlocker block(myProfile);
    myProfile->clear();
    myProfile->setEnabled(false);
    for (const auto& p : names) myProfile->addItem(p.Name, QVariant::fromValue(p.Id));
    myProfile->setCurrentIndex(-1);
  }
  if (!error.isEmpty()) {
    Utilities::ShowMsg(this, QStringLiteral("Error: ") + error);
    return;
  }
  if (names.empty()) return;
  myProfile->setEnabled(true);
  myProfile->setVisible(true);
  if (!CurrentProfile) SetCurrentProfile(names.front().Id);
  SetProfile(CurrentProfile ? CurrentProfile->Id : -1);
}

void MainWindow::SetProfile(qint64 profileId) {
  for (int i = 0; i < myProfile->count(); ++i) {
    if (ProfileIdAt(i) == profileId) {
      myProfile->setCurrentIndex(i);
      return;
    }
  }
}

void MainWindow::ClearProfileSelection() { myProfile->setCurrentIndex(-1); }

void MainWindow::SelectFirstProfile() {
  if (myProfile->count() > 0) myProfile->setCurrentIndex(0);
}

void MainWindow::AddImportMenu() {
  importMenu_->clear();
  std::map<QString, QMenu*> providers;
  if (RowSetPtr rs = App().GetData(QStringLiteral("Select * from Templates Order By Provider"))) {
    for (int r = 0; r < rs->RowCount(); ++r) {
      const QString provider = rs->At(r, QStringLiteral("Provider")).StringValue();
      QMenu*& sub = providers[provider];
      if (!sub) sub = importMenu_->addMenu(provider);
      QAction* item = sub->addAction(rs->At(r, QStringLiteral("Description")).StringValue());
      const qint64 id = rs->At(r, QStringLiteral("Id")).IntegerValue();
      connect(item, &QAction::triggered, this, [this, id] { Q_EMIT ImportTemplateChosen(id); });
    }
  }
  QAction* results = importMenu_->addAction(QStringLiteral("Import Results Page"));
  connect(results, &QAction::triggered, this, &MainWindow::ImportResultsChosen);
}

void MainWindow::ShowMenuBar() { menuBar()->setEnabled(true); }

void MainWindow::ShowPage(int page) {
  if (page < 0 || page >= kPageCount) page = 0;
  myPagePanel->setCurrentIndex(page);
}

void MainWindow::StartTimer() { timer_->start(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  closing_ = true;
  // A running import finishes its slice first; the loop keeps it going.
  while (App().ImportRunning) {
    QEventLoop wait;
    QTimer::singleShot(50, &wait, &QEventLoop::quit);
    wait.exec();
  }
  timer_->stop();
  DatabaseFiles::MainWindowClosing();
  event->accept();
}
