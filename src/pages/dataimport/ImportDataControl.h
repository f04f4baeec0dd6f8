#pragma once
// The Import Data page (page 8): the chosen template's instructions, the
// summary of an import's outcome messages with their counts, the contents of
// the import log file and the page's status line. It also keeps the paste
// window of a paste template while that window is open.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "pages/PageContainer.h"
#include "ui/TaskStatus.h"

class QLabel;
class QPlainTextEdit;
class QTextEdit;
class CopyPaste;
class ImportEngine;
class ImportTask;

namespace ui {
class CellGraphics;
class CustomButton;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class ImportDataControl : public PageContainer {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 1240;
  static constexpr int kDesignHeight = 650;
  // Larger log files are not loaded into the log area.
  static constexpr qint64 kLogDisplayLimit = 10'000'000;

  explicit ImportDataControl(QWidget* parent = nullptr);
  ~ImportDataControl() override;

  // The import log's name in the data folder, and its full path (empty when
  // the data folder cannot be had).
  static QString LogFileName();
  static QString LogFilePath();

  // ---- Controls
  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  ui::FramedRectangle* Rectangle2() const { return rectangle2_; }
  ui::FramedRectangle* Rectangle3() const { return rectangle3_; }
  ui::FramedRectangle* Rectangle4() const { return rectangle4_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QLabel* Label4() const { return label4_; }
  ui::ListBox* ErrorList() const { return errorList_; }
  ui::CustomButton* btnShowLog() const { return btnShowLog_; }
  QTextEdit* Instructions() const { return instructions_; }
  QPlainTextEdit* ImportLog() const { return importLog_; }
  QLabel* Status() const { return status_; }

  // ---- The import state, the line routines and the task of one import.
  ImportEngine& Engine() const { return *engine_; }
  ImportTask& Task() const { return *task_; }
  int SaveHeight = 720;  // the main window's size when the import started
  int SaveWidth = 1280;

  // ---- Starting an import
  // The Import Data menu's template item: checks, the log file, the start.
  bool ImportMenuItem_Action(const QString& provider, const QString& description);
  // Recreates Import_Logfile.csv empty; false when that fails.
  bool isLogFileAvailable();
  void StartImport(const QString& provider, const QString& description);
  bool GetTemplateColumns();
  // The lines after the first of the chosen file; -1 when it cannot be read.
  qint64 GetFileRecordCount();
  // Takes the main window's menu bar away, or gives it back.
  void ToggleMenuBar();
  // The file chosen in the open-file dialog titled so (empty: none); tests
  // replace it.
  std::function<QString(const QString& title)> ChooseFile;
  // Fills lines from the paste window; tests replace it.
  std::function<void(const QString& matchSource, QStringList& lines)> CollectPastedLines;

  // ---- Progress and end
  void ProgressSetup(qint64 count);
  // Handles the posted update sets in posting order.
  void ImportData_UserInterfaceUpdate(const QList<QVariantMap>& data);
  // Hands the sets posted so far to the handler.
  void DeliverUpdates();
  // The end step; runs once per import, whatever reaches it, and ends once
  // the import's history row is stored.
  void ProgressEnd(const QString& outcome);
  bool isEndPending() const { return endPending_ || ending_; }

  // The paste window while it is open (null otherwise).
  QPointer<CopyPaste> PasteWindow;
  // Shows a new paste window modally (closing one still open first) and
  // returns when it has closed; lines then holds the prepared lines, or
  // none after Cancel or the close box.
  void OpenPasteWindow(const QString& matchSource, QStringList& lines);
  // Closes a paste window that is still open.
  void ClosePasteWindow();

  // Opens a local file in its default program; tests replace it.
  std::function<bool(const QUrl&)> OpenFile;

  // ---- Results
  // Appends the log file's contents below what the log area holds, then
  // lists the engine's tally, sorted by message, and empties it.
  void DisplayImportLog();
  // Empties the summary list, the log area and the instructions.
  virtual void ClearPage();
  // True while an import runs; then the status line says so.
  bool isImportRunning();

  // ---- Handlers
  void ErrorList_Open();
  bool ErrorList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ErrorList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  void btnShowLog_MouseUp();

 private:
  // The end step's rest, once the import's history row is stored.
  void ProgressEnded();
  // The project is held (the check, an older file's update, another task,
  // a commit or the Vacuum beside the window): said in plain words, and true.
  bool RefuseWhileHeld();

  ui::FramedRectangle* rectangle1_;
  ui::FramedRectangle* rectangle2_;
  ui::FramedRectangle* rectangle3_;
  ui::FramedRectangle* rectangle4_;
  QLabel* label2_;
  QLabel* label3_;
  QLabel* label4_;
  ui::ListBox* errorList_;
  ui::CustomButton* btnShowLog_;
  QTextEdit* instructions_;
  QPlainTextEdit* importLog_;
  QLabel* status_;
  ui::TaskStatus taskStatus_;  // the window's status line while an import runs
  std::unique_ptr<ImportEngine> engine_;
  std::unique_ptr<ImportTask> task_;
  bool endPending_ = false;
  bool ending_ = false;  // the end step waits for the history row's commit
  bool deliveryDue_ = false;
};
