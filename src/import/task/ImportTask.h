#pragma once
// One template import as a cooperative task on the user-interface thread:
// each slice reads and dispatches lines for about 25 ms, then the event
// loop runs again (repaints, Escape) before a 0-ms timer starts the next
// slice. One transaction stays open across slices; the engine's commit rule
// closes it. Each commit of a segment import carries the totals of the
// pairs its chunk changed, so every committed state is consistent: each
// slice ends with the totals of the pairs its lines changed (their segments'
// pages still in the cache), what a chunk's last lines changed runs in
// slices of its own, and the commit (with the fold of the WAL at
// the end) beside the window, after a "Saving" post. The task never opens a dialog; it talks to
// the page through the engine's posted updates ("Finish" or "Aborted" at its
// end).

#include <QElapsedTimer>
#include <QPair>
#include <QSet>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>

#include "common/ImportFileLines.h"
#include "core/CooperativeTask.h"
#include "import/engine/ImportEngine.h"
#include "import/engine/ImportTransaction.h"
#include "model/SummaryMethods.h"

// Recomputes the shared-cM totals of these (relative, profile) pairs, with
// the segments the import's writer knows.
void SummarizeSharedTotals(const QVector<QPair<qint64, qint64>>& pairs, ImportEngine& engine);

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
  // A converted line as the line routines take it: with the 23andMe edits
  // at that source.
  QString Prepared(const QString& line) const;
  // The 23andMe edits of a converted line (Provider 23andMe or Pellhaven).
  QString Mod23andMe(const QString& line) const;
  // One raw line as the line routines take it; a file line's "~" would
  // split its field, so the file reader makes it a blank first.
  static QString ToConvertedLine(QString raw, bool fromFile);
  // The import log's reason for a line over ImportFileLines::kMaxLineChars.
  static QString TooLongText();

  // Lines read and converted ahead while a chunk's commit runs beside the
  // window, not yet handed to the line routines; at most kMaxAhead.
  qsizetype LinesAhead() const { return static_cast<qsizetype>(ahead_.size()); }
  static constexpr qsizetype kMaxAhead = 400000;

  // The length of the finish-up's slices: tests spread it over many short ones.
  void SetFinishUpSlice(qint64 nanos) { finishSliceNanos_ = nanos; }

 private:
  // One input line as read, before the line routines: converted (with the
  // 23andMe edits), refused as too long, or the end of the input or a read
  // error. number is a pasted line's own, 1-based.
  struct AheadLine {
    enum Kind { Line, TooLong, End, ReadFailed };
    Kind kind = Line;
    QString line;
    qsizetype number = 0;
  };
  // Reads and converts the next input line: none of it touches the
  // connection. False once the input has given its end (or failed).
  bool ReadAhead();
  // The next line in input order, read now when none is ahead.
  AheadLine NextLine();
  void DropAhead();
  // While a chunk commits beside the window, or the writes wait for its
  // checkpoint: the next lines, read and converted until the slice is up.
  bool RunAside(const QElapsedTimer& slice) override;
  bool ReadAheadFor(const QElapsedTimer& slice);

  enum class Phase { Reading, FinishUp, Ended };
  // The reader (of the file or the pasted lines) and the finish-up, each
  // until the slice is used up.
  void ReadLines(const QElapsedTimer& slice);
  void ProcessFinishUp(const QElapsedTimer& slice);
  // The run's caches (the source's keys among them): at once, or in the
  // first slices a part at a time.
  void PrepareRun();
  void PrepareRunPart(const QElapsedTimer& slice);
  // The rest of the start in the next: the trace (committed beside the
  // window), then in OpenRun the transaction and the file.
  void BeginRun();
  void OpenRun();
  bool StopDue() const;
  void Abort();
  void EnterFinishUp();
  // The pairs whose totals the writes since the last call changed, in
  // order; they count as summed from here on.
  QVector<QPair<qint64, qint64>> TakeChanged();
  // Adds to the end's pairs each relative that received segments, with each
  // profile whose totals with it no chunk worked out, until the slice is
  // used up; true once all are in.
  bool PrepareFinishPairs(const QElapsedTimer& slice);
  // Brings the chunk's remaining totals up to date before it commits.
  void ChunkTotals();
  // One call of the totals of pairs from index on, sized by the time the
  // last one took; index moves past what it handled.
  void SummarizeSome(const QVector<QPair<qint64, qint64>>& pairs, qsizetype& index, const QElapsedTimer& slice);
  // The commit rule after a line; false once the chunk is due (the slice
  // ends there and the chunk closes in the next ones).
  bool AfterLine();
  // A due chunk's totals, a call of relatives at a time, then its commit in
  // a slice of its own, so that no slice holds them all.
  void CloseChunk(const QElapsedTimer& slice);
  // The end's slices: the last commit, its checkpoint, the fold, then End.
  void EndInSlices();
  // The open chunk's commit beside the window; then(answer) after it.
  void CommitBeside(std::function<void(bool)> then);
  // A failed commit ends the import: the counts go back to what was stored.
  void CommitFailed();
  void End();
  void RunSlice(const QElapsedTimer& slice) override;

  ImportEngine& engine_;
  ImportFileLines file_;
  ImportTransaction tx_;
  qint64 traceId_ = -1;  // the project's record that this file's import runs
  Phase phase_ = Phase::Ended;
  bool prepared_ = false;
  qsizetype totalsCall_ = 0;  // pairs for the next totals call
  bool begun_ = false;
  bool aborted_ = false;
  bool fileOpen_ = false;
  qsizetype pasteIndex_ = 0;
  QVector<qint64> finishIds_;
  qsizetype finishIndex_ = 0;
  QVector<QPair<qint64, qint64>> finishPairs_;
  // The end's pairs as they are listed: the relatives, then their pairs.
  enum class FinishList { Relatives, Pairs, Done };
  FinishList finishList_ = FinishList::Done;
  QSet<qint64> finishSeen_;
  QVector<qint64> finishRelatives_;
  QVector<qint64> finishProfiles_;
  qsizetype finishChanged_ = 0;  // the changed pairs, first among finishPairs_
  qint64 finishSliceNanos_ = kSliceMillis * 1000000LL;
  // The end's totals in one pass, where they are many.
  std::unique_ptr<ICWMethods::PairTotalsPass> finishPass_;
  QSet<QPair<qint64, qint64>> summed_;  // pairs brought up to date after their last change
  bool closing_ = false;                // the chunk is due: totals, then the commit
  QVector<QPair<qint64, qint64>> closingPairs_;
  qsizetype closingIndex_ = 0;
  bool lastCommitted_ = false;
  bool traceEnding_ = false;  // the last commit under way removes the record
  bool folded_ = false;
  std::deque<AheadLine> ahead_;
  bool inputEnded_ = false;  // the end of the input (or its read error) is ahead
  qint64 linesRead_ = 0;     // input lines read, ahead or handled (the header row not counted)
};
