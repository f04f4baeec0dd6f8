// The relative list's bulk runs: the one MaintenanceRunner a menu action's
// chunks run on (at once for a few items, in slices for more), its end and
// outcome, the ids of the selection and of the list the runs take, and the
// source deletions, whose candidates are read in the run's first slices.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "common/FileMethods.h"
#include "core/App.h"
#include "core/Messages.h"
#include "model/maintenance/MaintenanceRoutines.h"
#include "model/maintenance/MaintenanceRunner.h"
#include "model/maintenance/RoutineSupport.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/relativelist/RelativeListMenuSupport.h"
#include "ui/ListBox.h"
#include "ui/PageHost.h"

using namespace RelativeListMenuSupport;
using MenuResult = RelativeListContainer::MenuResult;
namespace Actions = RelativeListActions;

namespace {

const QString kProcessed = QStringLiteral("Processed");

}  // namespace

// ------------------------------------------------------------ Bulk runs

RelativeListContainer::~RelativeListContainer() {
  if (!bulk_) return;
  // A run stopped now is undone whole and reports to no one.
  bulk_->OnPosted = nullptr;
  bulk_.reset();
}

MenuResult RelativeListContainer::RunBulk(const QString& caption, size_t total, BulkWork work,
                                          std::function<MenuResult()> done) {
  return RunBulk(caption, std::make_unique<MaintenanceRoutines::ChunkedWork>(total, std::move(work)),
                 static_cast<qint64>(total), total <= kAtOnce, std::move(done));
}

MenuResult RelativeListContainer::RunBulk(const QString& caption, std::unique_ptr<MaintenanceRoutine> routine,
                                          qint64 total, bool atOnce, std::function<MenuResult()> done) {
  if (!bulk_) {
    bulk_ = std::make_unique<MaintenanceRunner>();
    bulk_->setObjectName(QStringLiteral("BulkAction"));
    bulk_->CacheKiB = kBulkCacheKiB;
    bulk_->isHeld = [] { return QApplication::activeModalWidget() != nullptr; };
    bulk_->OnPosted = [this] {
      for (const QVariantMap& set : bulk_->TakePosted()) {
        if (!bulkInSlices_) continue;
        // Progress, then the commit or rollback, which may fail: the end
        // waits for it.
        if (bulkStatus_.Show(set) != ui::TaskStatus::Update::Other) continue;
        if (!bulkEndDue_ && (set.contains(QStringLiteral("Finish")) || set.contains(QStringLiteral("Aborted")))) {
          // "Finish" or "Aborted": the end runs outside the slice.
          bulkEndDue_ = true;
          QTimer::singleShot(0, this, [this] {
            bulkEndDue_ = false;
            LastMenuResult = EndBulk();
          });
        }
      }
    };
  }
  bulkDone_ = std::move(done);
  bulkInSlices_ = !atOnce;
  bulk_->RunProfile = Current();
  if (atOnce) SetCursor(true);
  else
    bulkStatus_.Begin(
        caption, [this](const QVariantMap& set) { return bulk_->ProgressText(set); }, PageHost::Instance(), this);
  bulk_->Start(std::move(routine), total, caption, kProcessed);
  if (atOnce) {
    bulk_->RunToEnd();
    return EndBulk();
  }
  return MenuResult::Running;
}

MenuResult RelativeListContainer::EndBulk() {
  const bool inSlices = std::exchange(bulkInSlices_, false);
  std::function<MenuResult()> done = std::exchange(bulkDone_, {});
  EndPart part = std::exchange(bulkEndPart_, {});
  if (inSlices && done && !bulk_->Failed() && !bulk_->Aborted()) {
    // The outcome now; the cells, then the end step (a reload, a fill, a
    // page switch) in turns of their own, the page inert until they ran.
    bulkStatus_.Outcome(bulk_->OutcomeText());
    QTimer::singleShot(0, this, [this, part = std::move(part), done = std::move(done)] { EndInTurns(part, done); });
    return MenuResult::Running;
  }
  // The cursor stays busy through the outcome below.
  if (inSlices) {
    bulkStatus_.End(bulk_->OutcomeText());
    SetCursor(true);
  }
  MenuResult result;
  if (bulk_->Failed()) {
    // Nothing of the action was kept: the engine's message, once.
    FileMethods::myDatabaseException(Actions::kMenuContext, bulk_->Error(), false);
    result = MenuResult::DatabaseError;
  } else if (bulk_->Aborted()) {
    result = MenuResult::Stopped;  // undone whole
  } else {
    if (part) {
      QElapsedTimer slice;
      for (slice.start(); !part(slice); slice.restart()) {
      }
    }
    result = done ? done() : MenuResult::Done;
  }
  if (inSlices) SetCursor(false);
  return result;
}

void RelativeListContainer::EndInTurns(EndPart part, std::function<MenuResult()> done) {
  QElapsedTimer slice;
  slice.start();
  if (part && !part(slice)) {
    QTimer::singleShot(0, this, [this, part = std::move(part), done = std::move(done)] { EndInTurns(part, done); });
    return;
  }
  bulkStatus_.End(QString());
  SetCursor(true);
  LastMenuResult = done();
  SetCursor(false);
}

// ------------------------------------------------------------ The ids the runs take

std::vector<qint64> RelativeListContainer::SelectedIds() const {
  std::vector<qint64> ids;
  for (int row : list_->SelectedRows()) ids.push_back(list_->RowTag(row).toLongLong());
  return ids;
}

// For work whose outcome does not hang on the order. A chunk of ids in the
// list's order (by cM) lands all over the link tables, one in key order on a
// few neighbouring pages: the chunked runs took three times as long.
std::vector<qint64> RelativeListContainer::SelectedIdsInKeyOrder() const {
  std::vector<qint64> ids = SelectedIds();
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<qint64> RelativeListContainer::ListedIds() const {
  std::vector<qint64> ids;
  ids.reserve(static_cast<size_t>(list_->RowCount()));
  for (int row = 0; row < list_->RowCount(); ++row) ids.push_back(list_->RowTag(row).toLongLong());
  return ids;
}

// ------------------------------------------------------------ Deletions

// Deleted relatives leave the relative page's history and this list at
// once, rather than one search of the list each.
void RelativeListContainer::ForgetDeleted(const std::vector<qint64>& ids) {
  PageHost* frame = PageHost::Instance();
  if (!frame) {
    for (qint64 id : ids) Q_EMIT App().Events().RelativeDeleted(id);
    return;
  }
  const QSet<qint64> gone(ids.begin(), ids.end());
  std::erase_if(frame->RelativePage()->LastRelative, [&](qint64 id) { return gone.contains(id); });
  RemoveRelatives(gone);
}

void RelativeListContainer::CloseBulkRun(const Actions::BulkResult& result) {
  ForgetDeleted(result.Deleted);
  LoadRelatives();
  Utilities::ShowMsg(Owner(), QStringLiteral("Deleted ") + QString::number(result.Deleted.size()) +
                                  QStringLiteral(" Relatives and removed profile association for ") +
                                  QString::number(result.Unlinked.size()) + QStringLiteral(" Relatives"));
}

// The source's relatives of the profile, deleted or unlinked a chunk at a
// time; the list reloads and the counts show once the whole run is kept.
MenuResult RelativeListContainer::RunSourceDeletion(
    const QString& caption, const std::function<Actions::BulkResult(const std::vector<qint64>&)>& chunk) {
  SetCursor(true);
  const qint64 profile = CurrentProfileId(), source = TagOf(sourceList_);
  // The candidates are read in the task's first slices, a window of links
  // at a time; a profile with few links has few of them, and runs at once.
  const auto links = Actions::ProfileLinkCount(profile, static_cast<qint64>(kAtOnce) + 1);
  if (!links) return MenuResult::DatabaseError;
  auto candidates = std::make_shared<Actions::SourceCandidateRead>(profile, source);
  auto result = std::make_shared<Actions::BulkResult>();
  auto routine = std::make_unique<MaintenanceRoutines::ReadThenChunks>(
      [candidates](MaintenanceRunner& run, const QElapsedTimer& slice) { return candidates->Read(run, slice); },
      [candidates] { return candidates->Ids().size(); },
      [candidates, result, chunk](size_t at, size_t n) {
        const Actions::BulkResult part = chunk(Part(candidates->Ids(), at, n));
        Append(result->Deleted, part.Deleted);
        Append(result->Unlinked, part.Unlinked);
        return !part.Failed;
      });
  return RunBulk(caption, std::move(routine), -1, *links <= static_cast<qint64>(kAtOnce), [this, result] {
    CloseBulkRun(*result);
    return MenuResult::Done;
  });
}
