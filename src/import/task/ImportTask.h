#pragma once
// One template import as a cooperative task on the user-interface thread:
// each slice reads and dispatches lines for about 25 ms, then the event
// loop runs again (repaints, Escape) before a 0-ms timer starts the next
// slice. One transaction stays open across slices; the engine's commit rule
// closes it. A segment import works out the totals of the relatives its lines
// wrote as it goes, and each commit carries those still missing, so every
// committed state is consistent. The task never opens a dialog; it talks to
// the page through the engine's posted updates ("Finish" or "Aborted" at its
// end).

#include <QElapsedTimer>
#include <QSet>
#include <QVector>
#include <functional>
#include <memory>

#include "core/CooperativeTask.h"
#include "import/engine/ImportEngine.h"
#include "import/task/ImportFileLines.h"

// Recomputes the shared-cM totals of these relatives with every profile.
void SummarizeSharedTotals(const QVector<qint64>& rIds);

class ImportTask : public CooperativeTask {
  Q_OBJECT

 public:
  explicit ImportTask(ImportEngine& engine, QObject* parent = nullptr);
  ~ImportTask() override;

  // Starts the import the engine is prepared for; the timer runs the slices.
  void ImportData_Run();
  // Ends the import now as aborted.
  void Stop();

  // The dispatch of one converted line, with the 23andMe edits first.
  void ProcessLine(const QString& line);
  // The 23andMe edits of a converted line (Provider 23andMe or Pellhaven).
  QString Mod23andMe(const QString& line) const;
  // One raw line as the line routines take it; a file line's "~" would
  // split its field, so the file reader makes it a blank first.
  static QString ToConvertedLine(QString raw, bool fromFile);

 private:
  enum class Phase { Reading, FinishUp, Ended };
  // The readers and the finish-up, each until the slice is used up.
  void ProcessCSV(const QElapsedTimer& slice);
  void ProcessCopyPaste(const QElapsedTimer& slice);
  void ProcessFinishUp(const QElapsedTimer& slice);
  void BeginRun();
  bool StopDue() const;
  void Abort();
  void EnterFinishUp();
  // Adds the relatives of the lines read since the last call to stale_.
  void NoteTouched();
  // stale_ in id order, emptied.
  QVector<qint64> TakeStale();
  // A file lists each pair's segments together: once enough relatives are
  // stale, the totals of all but the last line's pair are worked out while
  // their rows are still in the cache, so that a commit has few left.
  void TotalsOfLeftRelatives();
  // Brings the chunk's remaining totals up to date before it commits.
  void ChunkTotals();
  // The totals and the commit rule after a line; false when the slice ends
  // there: after a commit, or once a commit failed (the import then ends).
  bool AfterLine();
  // A failed commit ends the import: the counts go back to what was stored.
  void CommitFailed();
  void End();
  void RunSlice(const QElapsedTimer& slice) override;

  ImportEngine& engine_;
  ImportFileLines file_;
  ImportTransaction tx_;
  Phase phase_ = Phase::Ended;
  bool begun_ = false;
  bool aborted_ = false;
  bool fileOpen_ = false;
  qsizetype pasteIndex_ = 0;
  QVector<qint64> finishIds_;
  qsizetype finishIndex_ = 0;
  qsizetype seen_ = 0;     // rIds before this index are noted
  QSet<qint64> stale_;     // relatives whose totals lag behind their segments
};
