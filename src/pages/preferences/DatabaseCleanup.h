#pragma once
// The maintenance routines panel on the preferences page: the list of
// whole-database routines under four section rows, the launch of the
// double-clicked routine with its questions, and the user-interface half of
// a run (cursor, the disabled menu bar and page, the status line). The
// routine itself runs in ProcessData, a cooperative task of the lower layer.

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "pages/PageContainer.h"
#include "ui/TaskStatus.h"

class QLabel;
class DatabaseDefrag;
class MaintenanceRunner;

namespace ui {
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class DatabaseCleanup : public PageContainer {
  Q_OBJECT
 public:
  // page: the page made inert while a routine runs (the panel itself when
  // none is given).
  explicit DatabaseCleanup(QWidget* parent = nullptr, QWidget* page = nullptr);
  ~DatabaseCleanup() override;

  ui::FramedRectangle* Rectangle8() const { return rectangle8_; }
  QLabel* Label19() const { return label19_; }
  ui::ListBox* DatabaseRoutines() const { return list_; }
  MaintenanceRunner* ProcessData() const { return runner_.get(); }
  // The compaction of tags 12 and 26, which runs beside the window.
  DatabaseDefrag* Defrag() const { return defrag_.get(); }

  const QString NoReview =
      QStringLiteral("You will NOT have an opportunity to review what records are impacted.  Please BACKUP first!");
  // The launch's second answer, handed to the routine.
  bool ans = false;

  void AddRoutineRow(const QString& tag, const QString& text);
  void DatabaseRoutines_DoubleClick();
  // The launch of one tag, as a double click on its row does.
  void Launch(int tag);

  void ProgressSetup(qint64 total, const QString& routineName, const QString& doneLabel);
  void ProgressEnd();
  void ProcessData_UserInterfaceUpdate(const QList<QVariantMap>& data);
  // The import's end step names the unlocked ahnentafels at once: the same
  // routine run to its end in one transaction, without the status line.
  void AssignUnlockedAhnentafelGroupNames();

  // The work the launch does at once on the user-interface thread.
  void DatabaseStats();
  // True when the user confirmed and the removal started as a routine,
  // whose end does the rest of tag 12.
  bool RemoveAllSegmentsAndICWs();
  // The first half of deleting all relative data; true when the user
  // confirmed and its bulk deletes started as a routine, whose end starts
  // the second half.
  bool DeleteRelativeChrData();
  // Operations no list entry starts. The key import always answers false:
  // its messages tell the outcome.
  bool AddFTDNAUniqueKeys();
  void ResetDatabase();

  void Event_Open() override;

 private:
  bool Ask(const QString& title, const QString& message, const QString& explanation);
  void DeliverUpdates();
  // What every start does first; false while a run is on.
  bool PrepareRun();
  // What stays disabled while a run or the defragmentation holds the file.
  QWidget* Inert();
  QWidget* page_ = nullptr;
  // After the bulk half: the wait message and the second half, or nothing.
  void BulkHalfEnd();
  // After tag 12's removal: its message, or its error.
  void RemoveAllEnd();
  // What tag 12 does whatever the answer: the relative list's source filter
  // back to its first entry, and the file compacted unless compact is false
  // (a removal stopped or failed changed nothing).
  void AfterRemoveAll(bool compact);
  // Compacts the project beside the window: the page and the menu bar inert
  // and the status line saying so until it ends; a failure is reported, then
  // `then` runs. Nothing starts once the program is ending.
  void Defragment(std::function<void()> then);

  ui::FramedRectangle* rectangle8_;
  QLabel* label19_;
  ui::ListBox* list_;
  std::unique_ptr<MaintenanceRunner> runner_;
  std::unique_ptr<DatabaseDefrag> defrag_;
  bool deliveryDue_ = false;
  bool endPending_ = false;
  ui::TaskStatus status_;                  // the status line, the menu bar and the page while a run is on
  ui::TaskStatus defragStatus_;            // the same while the defragmentation runs
  bool bulkHalf_ = false;                  // the run is the bulk half of deleting all relative data
  bool removeAll_ = false;                 // the run is tag 12's removal
  std::shared_ptr<qint64> bulkRelatives_;  // the relatives that half removed
};
