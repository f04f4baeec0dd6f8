#pragma once
// The main window: title, page panel, profile selector, status and version
// lines, the File and Import Data menus and the key-polling timer. It is the
// lower layer's MainHooks while it lives.

#include <QMainWindow>
#include <deque>

#include "core/MainHooks.h"

class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;

class MainWindow : public QMainWindow, public MainHooks {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 18;
  // The timer acts on recorded keys at a modest period; it never spins.
  static constexpr int kTimerPeriodMs = 40;

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // ---- Controls
  QLabel* Status() const { return status_; }
  QLabel* VersionFooter() const { return versionFooter_; }
  QTimer* TheTimer() const { return timer_; }
  QStackedWidget* myPagePanel = nullptr;
  QComboBox* myProfile = nullptr;
  QMenu* ImportMenu() const { return importMenu_; }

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
  int PendingKeyCount() const { return static_cast<int>(pendingKeys_.size()); }
  void myProfile_Change();
  // The id kept beside a selector entry.
  qint64 ProfileIdAt(int index) const;

  // ---- MainHooks
  QObject* Window() override { return this; }
  void SetTitle(const QString& title) override;
  void SetVersionFooter(const QString& text) override;
  void SetStatus(const QString& text) override;
  void HideWindow() override;
  void ShowWindow() override;
  void SetWaitCursor(bool wait) override;
  void Quit(int exitCode) override;
  QString GetOpenFile(const QString& title, const QString& filter, const QString& startFolder) override;
  QString GetSaveFile(const QString& title, const QString& filter, const QString& startFolder,
                      const QString& suggestedName) override;
  void LoadProfileNames() override;
  void SetProfile(qint64 profileId) override;
  void ClearProfileSelection() override;
  void SelectFirstProfile() override;
  void AddImportMenu() override;
  void ShowMenuBar() override;
  void ShowPage(int page) override;
  void StartTimer() override;

 Q_SIGNALS:
  // The Import Data menu's items; the import page takes them up.
  void ImportTemplateChosen(qint64 templateId);
  void ImportResultsChosen();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Records the arrow keys and Escape for the timer, application-wide.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // What the keys do belongs to the relative page, the page history and the
  // running import or routine; they attach here.
  virtual void ArrowKeyPressed(int key) { Q_UNUSED(key); }
  virtual void EscapePressed() {}

 private:
  void BuildMenus();
  void PageChange(int page);

  QLabel* status_ = nullptr;
  QLabel* versionFooter_ = nullptr;
  QTimer* timer_ = nullptr;
  QMenu* importMenu_ = nullptr;
  std::deque<int> pendingKeys_;
  const QEvent* lastKeyEvent_ = nullptr;
  quint64 lastKeyTime_ = 0;
  int lastKey_ = 0;
  bool closing_ = false;
  bool hiddenForDialog_ = false;
  int waitDepth_ = 0;
};
