// The relative list's views over the list or the project: the filters that
// keep some of the listed rows a part at a time, the fills of a list of ids
// (the shared matches, the MRCA relatives with unassigned segments) and of
// the relatives a windowed link reader finds (the same e-mail, the
// identical names), the top relationships.
#include <QElapsedTimer>
#include <QSet>
#include <algorithm>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/ICWMethods.h"
#include "model/RelativeMethods.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/relativelist/RelativeListMenuSupport.h"
#include "ui/ListBox.h"

using namespace RelativeListData;
using namespace RelativeListMenuSupport;
namespace Actions = RelativeListActions;

// ------------------------------------------------------------ Filters and lists of ids

// The rows stay where they are and the rest leave in one pass: a copy of a
// long list's kept rows, added back whole, held the window for its length.
void RelativeListContainer::KeepRows(const std::function<bool(int row)>& keep) {
  std::vector<char> kept(static_cast<size_t>(list_->RowCount()), 0);
  size_t count = 0;
  for (int row = 0; row < list_->RowCount(); ++row)
    if (keep(row)) kept[static_cast<size_t>(row)] = 1, ++count;
  if (count == kept.size()) return;
  list_->KeepRows(kept);
}

bool RelativeListContainer::KeepRowsInParts(KeepPart keep) {
  StopFill();
  keeping_ = std::make_unique<KeepFill>();
  keeping_->keep = std::move(keep);
  keeping_->rows = list_->RowCount();
  keepFailed_ = false;
  parts_.Start([this](size_t rows) { return KeepPartOfRows(rows); });
  return !keepFailed_;
}

bool RelativeListContainer::KeepPartOfRows(size_t rows) {
  if (!keeping_) return false;
  KeepFill& k = *keeping_;
  // Another command changed the list meanwhile: the filter ends.
  if (list_->RowCount() != k.rows) {
    keeping_.reset();
    return false;
  }
  std::vector<char> flags(std::min(rows, static_cast<size_t>(k.rows - k.judged)));
  if (!k.keep(k.judged, flags)) {
    keeping_.reset();
    keepFailed_ = true;
    return false;
  }
  k.flags.insert(k.flags.end(), flags.begin(), flags.end());
  k.judged += static_cast<int>(flags.size());
  if (k.judged < k.rows) return true;
  // The kept rows stay where they are, with their own cells, in one pass.
  if (std::find(k.flags.begin(), k.flags.end(), 0) != k.flags.end()) list_->KeepRows(k.flags);
  keeping_.reset();
  return false;
}

void RelativeListContainer::FillWithIds(const std::vector<qint64>& ids, qint64 profile, KeepIds keep,
                                        std::function<void()> end) {
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  PrepareRows();
  struct State {
    State(std::vector<qint64> once, KeepIds keepIds, qint64 profileId)
        : ids(std::move(once)), keep(std::move(keepIds)), reader({}, profileId) {}
    std::vector<qint64> ids;
    size_t at = 0;
    KeepIds keep;
    RelativeListData::LinkReader reader;
  };
  // A relative named twice keeps its first place; without a profile nothing
  // is listed.
  std::vector<qint64> once;
  if (profile >= 0) {
    QSet<qint64> seen;
    for (qint64 id : ids)
      if (!seen.contains(id)) {
        seen.insert(id);
        once.push_back(id);
      }
  }
  auto state = std::make_shared<State>(std::move(once), std::move(keep), profile);
  parts_.Start(
      [this, state](size_t rows) {
        State& s = *state;
        if (s.at < s.ids.size()) {
          const size_t to = s.at + std::min(rows, s.ids.size() - s.at);
          std::vector<qint64> window(s.ids.begin() + static_cast<std::ptrdiff_t>(s.at),
                                     s.ids.begin() + static_cast<std::ptrdiff_t>(to));
          s.at = to;
          if (s.keep) {
            std::optional<std::vector<qint64>> kept = s.keep(window);
            if (!kept) return FailFill();  // said by the read
            window = std::move(*kept);
          }
          s.reader.Add(window);
        }
        s.reader.Next(rows);
        std::vector<LinkRow> links = s.reader.Take();
        if (s.reader.Failed()) return FailFill();
        const std::shared_ptr<Profile> current = Current();
        if (!current || s.reader.Closed()) return false;
        std::vector<ui::ListBox::NewRow> added;
        added.reserve(links.size());
        for (const LinkRow& link : links) added.push_back(ListRow(current, link));
        list_->AppendRows(std::move(added));
        return s.at < s.ids.size() || !s.reader.Done();
      },
      // The end step's sort gets a turn of its own.
      std::move(end), ui::PartFill::EndTurn::OwnTurn);
}

// ------------------------------------------------------------ Views read from the project

void RelativeListContainer::RelativesWithIdenticalNames() {
  Actions::NameOptions options;
  options.AllSources = Utilities::YesNo(Owner(), QStringLiteral("All Relatives?"),
                                        QStringLiteral("Include sources without segment data?"));
  if (options.AllSources)
    options.SegmentNamesOnly =
        Utilities::YesNo(Owner(), QStringLiteral("Has Segments?"),
                         QStringLiteral("Only show relatives where at least 1 name has segment data?"));
  options.SkipReviewed = Utilities::YesNo(Owner(), QStringLiteral("Skip Reviewed?"),
                                          QStringLiteral("Skip Relatives already reviewed for duplicates?"));
  const qint64 profile = CurrentProfileId();
  if (profile < 0) {
    StopFill();
    list_->DeleteAllRows();
    storedNames_.clear();
    return;
  }
  // The cleaned names listed; sorted by name once all are read.
  FillFromWindows(
      std::make_shared<Actions::IdenticalNamesReader>(profile, options), profile,
      [this](int row) {
        list_->SetCell(row, ColRelative, RelativeMethods::toCleanName(list_->Cell(row, ColRelative)));
      },
      [this] {
        if (list_->RowCount() == 0) return;
        InRelativeOrder();
        SortBy = ColRelative;
        list_->SetSortedColumn(ColRelative);
        list_->Sort();
      });
}

// Each window's relatives are listed as they come, read the time a part
// gives the scan; the end step's sort gets a turn of its own.
void RelativeListContainer::FillFromWindows(std::shared_ptr<RelativeListActions::LinkWindowReader> reader,
                                            qint64 profile, std::function<void(int row)> listed,
                                            std::function<void()> end) {
  StopFill();
  list_->DeleteAllRows();
  storedNames_.clear();
  PrepareRows();
  auto given = std::make_shared<size_t>(0);
  parts_.Start(
      [this, reader, given, profile, listed = std::move(listed)](size_t) {
        QElapsedTimer took;
        took.start();
        while (!reader->Done() && took.nsecsElapsed() < kScanNanos) reader->Next(1);
        // Said by the read; as the whole read, it lists nobody.
        if (reader->Failed()) return FailFill();
        const std::vector<qint64>& ids = reader->Ids();
        const std::vector<qint64> fresh(ids.begin() + static_cast<std::ptrdiff_t>(*given), ids.end());
        *given = ids.size();
        bool failed = false;
        const std::vector<LinkRow> links = Actions::ProfileLinks(fresh, profile, &failed);
        if (failed) return FailFill();
        for (const LinkRow& link : links) {
          AddRelativeListRow(link, true);
          if (listed) listed(list_->LastIndex());
        }
        return !reader->Done();
      },
      std::move(end), ui::PartFill::EndTurn::OwnTurn);
}

void RelativeListContainer::InRelativeOrder() {
  const int count = list_->RowCount();
  std::vector<std::pair<qint64, int>> order;  // relative, row
  order.reserve(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) order.emplace_back(list_->RowTag(row).toLongLong(), row);
  if (std::is_sorted(order.begin(), order.end())) return;
  std::sort(order.begin(), order.end());
  QSet<qint64> selected;
  for (int row : list_->SelectedRows()) selected.insert(list_->RowTag(row).toLongLong());
  std::vector<ui::ListBox::NewRow> rows;
  rows.reserve(order.size());
  for (const auto& [relative, row] : order) rows.push_back({list_->RowCells(row), list_->RowTag(row), {}, {}});
  list_->DeleteAllRows();
  list_->AppendRows(std::move(rows));
  for (int row = 0; row < count && !selected.isEmpty(); ++row)
    if (selected.contains(list_->RowTag(row).toLongLong())) list_->SetSelected(row, true);
}

void RelativeListContainer::ShowRelativeRelationships(qint64 relativeId) {
  SetCursor(true);
  const QString text = Actions::ShowRelativeRelationships(relativeId, CurrentProfileId());
  Utilities::ShowMsg(Owner(), text.isEmpty() ? QStringLiteral("No triangulation data found") : text);
}

bool RelativeListContainer::ShowRelativesICW(bool rowFlag, bool mutual) {
  Q_UNUSED(rowFlag);
  const int current = list_->ListIndex();
  if (current < 0 || current > list_->LastIndex()) return false;
  const QString name = list_->Cell(current, ColRelative);
  App().Main().SetStatus(QStringLiteral("Relatives in common with ") + name);
  const qint64 relative = list_->RowTag(current).toLongLong();
  std::vector<qint64> shared = ICWMethods::ToICWs(relative, 0, 0);
  if (mutual) {
    MutualrIds.append(relative);
    if (MutuallyICWs.isEmpty())
      for (qint64 id : ListedIds()) MutuallyICWs.append(id);
    shared = Actions::MutualStep(shared, MutuallyICWs);
    if (shared.size() == 1) {
      Utilities::ShowMsg(Owner(), name + QStringLiteral(" is not ICW with others listed"));
      return true;
    }
    MutuallyICWs.clear();
  }
  const QList<qint64> sorted = StringFunctions::ToSortedIntegerList(QList<qint64>(shared.begin(), shared.end()));
  FillWithIds(std::vector<qint64>(sorted.begin(), sorted.end()), CurrentProfileId(), nullptr,
              [this] { list_->Sort(); });
  return true;
}
