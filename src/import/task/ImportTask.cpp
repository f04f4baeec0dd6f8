#include "import/task/ImportTask.h"

#include <QLocale>
#include <algorithm>
#include <memory>

#include "common/ConvertToTabDelimitedLine.h"
#include "core/DatabaseErrors.h"
#include "core/ImportTrace.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/TemplateTestLine.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/RelativeSql.h"

using namespace StringFunctions;

namespace {
bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True for a character that no other character matches in any case: a
// digit or a sign of ASCII (a space, "/", ":").
bool isCaseless(QChar c) { return c.unicode() < 128 && !c.isLetter(); }

// The first match of what, in any case, becomes with. A match holds each
// caseless character of what exactly where what has it, so only the places
// where one of them stands are compared (not a space where what has
// another: spaces stand in more places), and only where the others stand
// too; a search in any case over the whole line for each edit of each line
// costs more than the rest of its reading.
void ReplaceFirst(QString& text, QStringView what, QStringView with) {
  const auto first = [&](auto fits) { return std::find_if(what.begin(), what.end(), fits) - what.begin(); };
  qsizetype anchor = first([](QChar c) { return isCaseless(c) && c != u' '; });
  if (anchor == what.size()) anchor = first(isCaseless);
  if (anchor == what.size()) {
    const qsizetype at = QStringView(text).indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0) text.replace(at, what.size(), with.data(), with.size());
    return;
  }
  const QChar a = what[anchor];
  for (qsizetype i = text.indexOf(a, anchor); i >= 0; i = text.indexOf(a, i + 1)) {
    const qsizetype at = i - anchor;
    if (at + what.size() > text.size()) return;
    const QStringView place = QStringView(text).sliced(at, what.size());
    bool fits = true;
    for (qsizetype k = 0; k < what.size() && fits; ++k)
      fits = k == anchor || !isCaseless(what[k]) || place[k] == what[k];
    if (fits && place.compare(what, Qt::CaseInsensitive) == 0) {
      text.replace(at, what.size(), with.data(), with.size());
      return;
    }
  }
}

// Pairs handed to one totals call: as many as took about a sixth of a slice
// at the last call's pace, at most twice the last call's and one
// statement's worth, so that a slice stays short however much a relative's
// segments cost to read. Summed from the known segments a pair costs
// little but its write, whose pages a busy disk may be slow to give: the
// calls stay short enough that one such wait does not stop the window.
constexpr qsizetype kFirstTotalsCall = 100, kMinTotalsCall = 10, kMaxTotalsCall = 500;
qsizetype NextTotalsCall(qsizetype n, qint64 nanos) {
  constexpr double kTargetNanos = CooperativeTask::kSliceMillis * 1e6 / 6;
  const double fits = static_cast<double>(n) * kTargetNanos / static_cast<double>(std::max<qint64>(nanos, 1));
  return std::clamp(static_cast<qsizetype>(std::min(fits, 2.0 * static_cast<double>(n))), kMinTotalsCall,
                    kMaxTotalsCall);
}

QVector<qint64> ProfileIds() {
  QVector<qint64> ids;
  if (RowSetPtr rs = GetData(QStringLiteral("SELECT Id FROM Profiles ORDER BY Id")))
    for (int i = 0; i < rs->RowCount(); ++i) ids << rs->At(i, 0).IntegerValue();
  return ids;
}
}  // namespace

void SummarizeSharedTotals(const QVector<QPair<qint64, qint64>>& pairs, ImportEngine& engine) {
  // Their segments were mostly read or written by the chunk's lines: only
  // the links are read again.
  const ICWMethods::KnownSegments* known = engine.KnownSegments();
  ICWMethods::SummarizeSharedCMSPairs(pairs, known);
  if (known) engine.KeepKnownSegments();
}

ImportTask::ImportTask(ImportEngine& engine, QObject* parent)
    : CooperativeTask(TaskKind::Import, parent), engine_(engine) {
  // A database error met while the import is under way is a line of its log.
  ErrorLog = [this](const QString& line) { engine_.AddToLog(line, QString(), LogRecord, 0); };
}

ImportTask::~ImportTask() {
  if (isRunning()) Stop();
}

void ImportTask::ImportData_Run() {
  engine_.StopRequested = false;
  prepared_ = false;
  begun_ = false;
  aborted_ = false;
  phase_ = Phase::Reading;
  pasteIndex_ = 0;
  DropAhead();
  finishIds_.clear();
  finishPairs_.clear();
  finishPass_.reset();
  finishIndex_ = 0;
  finishList_ = FinishList::Done;
  finishSeen_.clear();
  finishRelatives_.clear();
  engine_.ChangedTotals.clear();
  summed_.clear();
  closing_ = false;
  closingPairs_.clear();
  closingIndex_ = 0;
  totalsCall_ = kFirstTotalsCall;
  lastCommitted_ = false;
  folded_ = false;
  StartSlices();
}

void ImportTask::PrepareRun() {
  prepared_ = true;
  HoldProject();
  engine_.PrepareRun();
}

void ImportTask::PrepareRunPart(const QElapsedTimer& slice) {
  HoldProject();
  prepared_ = engine_.PrepareRunPart(&slice);
}

void ImportTask::BeginRun() {
  if (!prepared_) PrepareRun();
  begun_ = true;
  engine_.KeepStoredCounts();
  tx_.BeforeCommit = [this] {
    ChunkTotals();
    if (!Db()) return;
    // The last commit takes the record with it.
    if (lastCommitted_) traceEnding_ = ImportTrace::End(*Db(), traceId_);
    else ImportTrace::Lines(*Db(), traceId_, engine_.Progress);
  };
  traceId_ = -1;
  // A file's import leaves its trace before the first line, committed on its
  // own, so that a kill at any later moment is told at the next open. Under
  // the user's journal mode that commit syncs the file: it runs beside the
  // window, and the rest of the start after it.
  if (engine_.isCSV && !engine_.ImportFile.isEmpty() && Db() && App().isConnected) {
    auto id = std::make_shared<qint64>(-1);
    const qint64 profile = Profile::IdOf(engine_.ImportProfile);
    const QString file = engine_.ImportFile;
    RunBeside(
        *Db(),
        [id, profile, file](Database& db) {
          *id = ImportTrace::Begin(db, profile, file);
          return *id >= 0;
        },
        [this, id](bool) {
          traceId_ = *id;
          OpenRun();
        });
    return;
  }
  OpenRun();
}

void ImportTask::OpenRun() {
  tx_.Begin();
  fileOpen_ = false;
  if (engine_.isCSV) {
    // No file chosen reads nothing, and no finish-up runs.
    if (engine_.ImportFile.isEmpty()) {
      phase_ = Phase::Ended;
      return;
    }
    fileOpen_ = file_.Open(engine_.ImportFile);
    if (!fileOpen_) {
      // One entry for the whole file: none of its lines is read.
      const QString why =
          file_.NotText() ? QStringLiteral("Not a text file") : QStringLiteral("Cannot read import file");
      engine_.AddToLog(why, engine_.ImportFile, LogRecord, 0);
      Abort();
    }
  } else {
    const DataTemplate* t = engine_.CurrentTemplate.get();
    if (t && t->HasHeaderRow && engine_.Lines.size() >= 2) engine_.Lines.removeFirst();
  }
}

void ImportTask::RunSlice(const QElapsedTimer& slice) {
  // On a large project each of the two start steps takes a good part of a
  // slice or more: the caches get slices of their own, then the start.
  if (!prepared_) {
    PrepareRunPart(slice);
    return;
  }
  if (!begun_) {
    BeginRun();
    if (RunsBeside()) return;
  }
  if (phase_ == Phase::Ended) {
    EndInSlices();
    return;
  }
  // After a commit the next writes may wait for its checkpoint (the event
  // loop runs meanwhile); the next lines are read meanwhile.
  if (tx_.Holding(0)) {
    if (!ReadAheadFor(slice)) tx_.Holding(static_cast<int>(std::max<qint64>(kSliceMillis - slice.elapsed(), 0)));
    return;
  }
  if (closing_) {
    CloseChunk(slice);
    return;
  }
  // Between slices the user's own work may have written to the project.
  engine_.ForgetStoredSegments();
  // The finish-up goes on in the slice that reaches it while time is left.
  if (phase_ == Phase::Reading) {
    ReadLines(slice);
    if (slice.nsecsElapsed() >= finishSliceNanos_) return;
  }
  if (phase_ == Phase::FinishUp) ProcessFinishUp(slice);
}

void ImportTask::EndInSlices() {
  // The last commit runs beside the window, then its checkpoint runs while
  // the event loop does, so that the fold of the WAL is short; the fold too
  // runs beside the window.
  if (!lastCommitted_) {
    lastCommitted_ = true;
    traceEnding_ = false;
    if (tx_.CanCommit()) {
      CommitBeside([this](bool ok) {
        if (tx_.Committed(ok)) {
          if (traceEnding_) traceId_ = -1;
          tx_.HoldForFold();
        } else {
          CommitFailed();
        }
      });
      return;
    }
    if (tx_.CommitLast()) {
      if (traceEnding_) traceId_ = -1;
    } else if (tx_.Failed()) {
      CommitFailed();
    }
    return;
  }
  if (tx_.Holding(kSliceMillis)) return;
  if (!folded_) {
    folded_ = true;
    if (WorkerStatement::Work fold = tx_.TakeFold(); fold && Db()) {
      RunBeside(*Db(), std::move(fold), [this](bool) { End(); });
      return;
    }
  }
  End();
}

void ImportTask::CommitBeside(std::function<void(bool)> then) {
  tx_.PrepareCommit();
  engine_.Post({{QStringLiteral("Saving"), true}});
  RunBeside(*Db(), &ImportTransaction::CommitStatement, std::move(then));
}

void ImportTask::Stop() {
  if (!isRunning()) return;
  // A commit under way beside the window ends first: what follows it reads
  // the project.
  WaitBeside();
  if (!begun_) BeginRun();
  WaitBeside();
  if (phase_ == Phase::Reading) Abort();
  aborted_ = true;  // also when stopped during the finish-up
  RunToEnd();
}

bool ImportTask::StopDue() const { return AbortRequested() || engine_.StopRequested; }

void ImportTask::Abort() {
  aborted_ = true;
  DropAhead();
  if (fileOpen_) file_.Close();
  fileOpen_ = false;
  // Totals are safe to recompute; group names are not given to a tree the
  // abort cut off, so that a second import can still complete it.
  if (engine_.ImportType == SegmentLines) EnterFinishUp();
  else phase_ = Phase::Ended;
}

void ImportTask::EnterFinishUp() {
  phase_ = Phase::FinishUp;
  finishIndex_ = 0;
  if (engine_.ImportType == SegmentLines) {
    // What the last chunk changed (the commits took the rest), then in
    // the finish-up's slices each relative's pairs that no chunk brought up
    // to date, so that the import ends as one pass over all its relatives
    // would leave it.
    finishPairs_ = TakeChanged();
    finishChanged_ = finishPairs_.size();
    finishProfiles_ = ProfileIds();
    finishSeen_.clear();
    finishRelatives_.clear();
    finishList_ = FinishList::Relatives;
  } else {
    std::sort(engine_.rIds.begin(), engine_.rIds.end());
    engine_.rIds.erase(std::unique(engine_.rIds.begin(), engine_.rIds.end()), engine_.rIds.end());
    finishIds_ = QVector<qint64>(engine_.rIds.begin(), engine_.rIds.end());
  }
}

QVector<QPair<qint64, qint64>> ImportTask::TakeChanged() {
  QVector<QPair<qint64, qint64>> pairs(engine_.ChangedTotals.begin(), engine_.ChangedTotals.end());
  engine_.ChangedTotals.clear();
  std::sort(pairs.begin(), pairs.end());
  for (const auto& p : pairs) summed_.insert(p);
  return pairs;
}

bool ImportTask::PrepareFinishPairs(const QElapsedTimer& slice) {
  const auto due = [&](qsizetype at, qsizetype from) {
    return at > from && at % 256 == 0 && slice.nsecsElapsed() >= finishSliceNanos_;
  };
  if (finishList_ == FinishList::Relatives) {
    // Each relative once, then in id order.
    const QList<qint64>& ids = engine_.rIds;
    for (const qsizetype from = finishIndex_; finishIndex_ < ids.size(); ++finishIndex_) {
      if (due(finishIndex_, from)) return false;
      const qint64 r = ids.at(finishIndex_);
      if (finishSeen_.contains(r)) continue;
      finishSeen_.insert(r);
      finishRelatives_.push_back(r);
    }
    finishSeen_.clear();
    std::sort(finishRelatives_.begin(), finishRelatives_.end());
    finishIndex_ = 0;
    finishList_ = FinishList::Pairs;
    if (slice.nsecsElapsed() >= finishSliceNanos_) return false;
  }
  for (const qsizetype from = finishIndex_; finishIndex_ < finishRelatives_.size(); ++finishIndex_) {
    if (due(finishIndex_, from)) return false;
    const qint64 r = finishRelatives_.at(finishIndex_);
    for (qint64 p : finishProfiles_)
      if (!summed_.contains({r, p})) finishPairs_.push_back({r, p});
  }
  finishList_ = FinishList::Done;
  finishIndex_ = 0;
  finishRelatives_.clear();
  finishProfiles_.clear();
  // Where they are many, one pass over every link, which writes in the order
  // given: the changed pairs and the rest as one ordered list.
  if (ICWMethods::PairTotalsPass::Suits(finishPairs_.size())) {
    std::inplace_merge(finishPairs_.begin(), finishPairs_.begin() + finishChanged_, finishPairs_.end());
    engine_.ForgetKnownSegments();
    finishPass_ = std::make_unique<ICWMethods::PairTotalsPass>(finishPairs_);
    finishPairs_.clear();
  }
  return true;
}

void ImportTask::SummarizeSome(const QVector<QPair<qint64, qint64>>& pairs, qsizetype& index,
                               const QElapsedTimer& slice) {
  const qsizetype n = std::min(totalsCall_, pairs.size() - index);
  const qint64 started = slice.nsecsElapsed();
  SummarizeSharedTotals(pairs.mid(index, n), engine_);
  totalsCall_ = NextTotalsCall(n, slice.nsecsElapsed() - started);
  index += n;
}

void ImportTask::ChunkTotals() {
  if (engine_.ImportType != SegmentLines) return;
  // What a closing left undone (an end that came first) goes in too.
  QVector<QPair<qint64, qint64>> pairs = closingPairs_.mid(std::min(closingIndex_, closingPairs_.size()));
  closingPairs_.clear();
  closingIndex_ = 0;
  pairs += TakeChanged();
  if (!pairs.isEmpty()) SummarizeSharedTotals(pairs, engine_);
}

bool ImportTask::AfterLine() {
  if (!tx_.LineCounted()) return true;
  // The chunk is due: its totals go in the next slices, its commit after them.
  // They wait for the chunk's end: summed at each slice's end, they took
  // the chunk's time from its lines, more chunks committed, and a large
  // project's import ran slower.
  closing_ = true;
  closingIndex_ = 0;
  closingPairs_.clear();
  if (engine_.ImportType == SegmentLines) closingPairs_ = TakeChanged();
  return false;
}

void ImportTask::CloseChunk(const QElapsedTimer& slice) {
  while (closingIndex_ < closingPairs_.size() && slice.elapsed() < kSliceMillis) {
    SummarizeSome(closingPairs_, closingIndex_, slice);
  }
  // The commit gets a slice of its own.
  if (closingIndex_ < closingPairs_.size() || (closingIndex_ > 0 && slice.elapsed() >= kSliceMillis)) return;
  closing_ = false;
  closingPairs_.clear();
  closingIndex_ = 0;
  auto committed = [this] {
    engine_.KeepStoredCounts();
    engine_.ForgetStoredSegments();
    engine_.ForgetKnownSegments();
  };
  if (!tx_.CanCommit()) {
    tx_.CommitNow();
    if (tx_.Failed()) CommitFailed();
    else committed();
    return;
  }
  CommitBeside([this, committed](bool ok) {
    if (!tx_.Committed(ok) || !tx_.Reopen()) CommitFailed();
    else committed();
  });
}

void ImportTask::CommitFailed() {
  engine_.DropUncommittedCounts();
  engine_.AddToLog(FileMethods::RefusedAsReadOnly(tx_.Error())
                       ? App().ReadOnlyMessage()
                       : QStringLiteral("Database Error: ") + tx_.Error().message,
                   QString(), LogRecord, 0);
  aborted_ = true;
  DropAhead();
  if (fileOpen_) file_.Close();
  fileOpen_ = false;
  engine_.rIds.clear();
  engine_.ChangedTotals.clear();
  finishPass_.reset();
  phase_ = Phase::Ended;
}

QString ImportTask::TooLongText() {
  return QStringLiteral("Line longer than %1 characters")
      .arg(QLocale(QLocale::English).toString(ImportFileLines::kMaxLineChars));
}

QString ImportTask::ToConvertedLine(QString raw, bool fromFile) {
  if (fromFile) raw.replace(QLatin1Char('~'), QLatin1Char(' '));
  return ImportLines::ConvertToTabDelimitedLine(raw).trimmed();
}

bool ImportTask::ReadAhead() {
  if (inputEnded_) return false;
  AheadLine a;
  if (engine_.isCSV) {
    const bool header = engine_.CurrentTemplate && engine_.CurrentTemplate->HasHeaderRow;
    QString raw;
    bool read = file_.ReadLine(raw);
    // The header row is the file's first line only; the count is the
    // progress the line will have once it is handled.
    if (read && header && engine_.Progress + LinesAhead() == 0 && !file_.ReadLine(raw)) {
      read = !file_.Failed();  // a file of its header alone gives one blank line
      raw.clear();
    }
    if (!read) {
      a.kind = file_.Failed() ? AheadLine::ReadFailed : AheadLine::End;
    } else if (file_.TooLong()) {
      a.kind = AheadLine::TooLong;
    } else {
      a.line = ToConvertedLine(raw, true);
    }
  } else if (pasteIndex_ >= engine_.Lines.size()) {
    a.kind = AheadLine::End;
  } else {
    const QString& raw = engine_.Lines.at(pasteIndex_++);
    a.number = pasteIndex_;
    if (raw.size() > ImportFileLines::kMaxLineChars) a.kind = AheadLine::TooLong;
    else a.line = ToConvertedLine(raw, false);
  }
  if (a.kind == AheadLine::Line && !a.line.isEmpty()) a.line = Prepared(a.line);
  inputEnded_ = a.kind == AheadLine::End || a.kind == AheadLine::ReadFailed;
  ahead_.push_back(std::move(a));
  return !inputEnded_;
}

ImportTask::AheadLine ImportTask::NextLine() {
  if (ahead_.empty()) ReadAhead();
  AheadLine a = std::move(ahead_.front());
  ahead_.pop_front();
  return a;
}

void ImportTask::DropAhead() {
  ahead_.clear();
  inputEnded_ = false;
}

bool ImportTask::ReadAheadFor(const QElapsedTimer& slice) {
  if (phase_ != Phase::Reading || (engine_.isCSV && !fileOpen_)) return false;
  int sinceLook = 0;
  while (LinesAhead() < kMaxAhead && slice.elapsed() < kSliceMillis) {
    if (!ReadAhead()) return false;
    // Once the statement beside is back, its continuation is due.
    if (++sinceLook == 64) {
      sinceLook = 0;
      if (RunsBeside() && BesideReturned()) return true;
    }
  }
  return LinesAhead() < kMaxAhead;
}

bool ImportTask::RunAside(const QElapsedTimer& slice) {
  // Only a chunk's commit: the trace's and the end's have no lines after them.
  return begun_ && ReadAheadFor(slice);
}

void ImportTask::ReadLines(const QElapsedTimer& slice) {
  const bool header = engine_.CurrentTemplate && engine_.CurrentTemplate->HasHeaderRow;
  while (slice.elapsed() < kSliceMillis) {
    if (StopDue()) {
      Abort();
      return;
    }
    AheadLine a = NextLine();
    if (a.kind == AheadLine::ReadFailed) {
      engine_.AddToLog(QStringLiteral("Cannot read import file"), engine_.ImportFile, LogRecord, 0);
      Abort();
      return;
    }
    if (a.kind == AheadLine::End) {
      if (engine_.isCSV) {
        file_.Close();
        fileOpen_ = false;
      } else {
        engine_.Lines.clear();
      }
      DropAhead();
      EnterFinishUp();
      return;
    }
    if (a.kind == AheadLine::TooLong) {
      // Refused on its own, so that the import goes on with the next line.
      if (engine_.isCSV)
        engine_.AddToLog(TooLongText(),
                         QStringLiteral("Line ") + QString::number(engine_.Progress + 1 + (header ? 1 : 0)), LogRecord,
                         engine_.Progress + 1);
      else
        engine_.AddToLog(TooLongText(), QStringLiteral("Line ") + QString::number(a.number), LogRecord,
                         engine_.Progress + 1);
      ++engine_.Progress;
    } else {
      // A file's line counts before its routine runs, a pasted one after.
      if (engine_.isCSV) ++engine_.Progress;
      if (!a.line.isEmpty()) engine_.ProcessLine(a.line);
      if (!engine_.isCSV) ++engine_.Progress;
    }
    if (!AfterLine()) return;
  }
}

void ImportTask::ProcessLine(const QString& line) { engine_.ProcessLine(Prepared(line)); }

QString ImportTask::Prepared(const QString& line) const {
  const DataTemplate* t = engine_.CurrentTemplate.get();
  return t && Same(t->DataSource, QStringLiteral("23andMe")) ? Mod23andMe(line) : line;
}

QString ImportTask::Mod23andMe(const QString& line) const {
  const DataTemplate* t = engine_.CurrentTemplate.get();
  if (!t || !(Same(t->Provider, QStringLiteral("23andMe")) || Same(t->Provider, QStringLiteral("Pellhaven"))))
    return line;
  QString s = line;
  ReplaceFirst(s, u" / ", u"~");
  ReplaceFirst(s, u" vs ", u"~");
  ReplaceFirst(s, TemplateTestLine::ProfileLinkPrefix(), {});
  ReplaceFirst(s, TemplateTestLine::MatchLinkPrefix(), {});
  return s;
}

void ImportTask::ProcessFinishUp(const QElapsedTimer& slice) {
  const qint64 kind = engine_.ImportType;
  if (kind == SegmentLines) {
    // The totals are finished even after a stop; the import still ends aborted.
    if (StopDue()) aborted_ = true;
    // Each slice moves the finish-up on, however short it is.
    bool moved = false;
    const auto due = [&] { return !moved || slice.nsecsElapsed() < finishSliceNanos_; };
    if (finishList_ != FinishList::Done) {
      moved = true;
      if (!PrepareFinishPairs(slice)) return;
    }
    if (finishPass_ && due()) {
      moved = true;
      if (finishPass_->Step(std::max<qint64>(finishSliceNanos_ - slice.nsecsElapsed(), 1))) finishPass_.reset();
    }
    if (finishPass_) return;
    while (finishIndex_ < finishPairs_.size() && due()) {
      moved = true;
      if (StopDue()) aborted_ = true;
      SummarizeSome(finishPairs_, finishIndex_, slice);
    }
    if (finishIndex_ >= finishPairs_.size()) {
      engine_.rIds.clear();
      phase_ = Phase::Ended;
    }
    return;
  }
  while (finishIndex_ < finishIds_.size() && slice.elapsed() < kSliceMillis) {
    if (kind == AhnentafelLines) {
      if (StopDue()) {
        aborted_ = true;
        break;
      }
      GroupMethods::AssignGroupNames(engine_.ImportProfile, finishIds_.at(finishIndex_++));
    } else {
      finishIndex_ = finishIds_.size();
    }
  }
  if (finishIndex_ >= finishIds_.size() || (aborted_ && kind == AhnentafelLines)) {
    engine_.rIds.clear();
    phase_ = Phase::Ended;
  }
}

void ImportTask::End() {
  DropAhead();
  if (fileOpen_) file_.Close();
  fileOpen_ = false;
  if (!tx_.Finish() && tx_.Failed()) CommitFailed();
  // Left when no last commit took it (a commit failed, or none was open).
  if (Db() && Db()->IsOpen()) ImportTrace::End(*Db(), traceId_);
  traceId_ = -1;
  engine_.FinishRun();
  // The statements kept for the lines and the totals go with the run; a
  // close lets them go too (Database::OnClosing), but the project may stay
  // open for long after.
  RelativeSql::Clear();
  ICWMethods::ForgetTotalsStatements();
  // No longer under way before the page's end step runs.
  EndSlices();
  engine_.StopRequested = false;
  if (aborted_) {
    engine_.Post({{QStringLiteral("Aborted"), true}});
  } else {
    engine_.Lines.clear();
    engine_.Post({{QStringLiteral("Finish"), true}, {QStringLiteral("UpdateType"), QString()}});
  }
}
