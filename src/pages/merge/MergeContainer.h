#pragma once
// The merge panel on the relative page: the relative shown is kept and a
// candidate from the search results is merged into it. The candidate list
// is built here; the merge form and the merge itself come with their own
// subsystem.

#include <QString>
#include <vector>

#include "pages/PageContainer.h"
#include "ui/ListBox.h"

class MergeContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit MergeContainer(QWidget* parent = nullptr);

  // The host page's search results, from which the candidates are taken.
  ui::ListBox* SearchResults = nullptr;

  // A candidate row unless it is the relative shown or has no row.
  void AddMergeListRow(qint64 relativeId, qint64 shownRelativeId);
  // The candidates again from the search results: every row that is not a
  // profile's own relative nor MergeTo; the last row named name selected.
  void LoadFromListBox(const QString& name);

  // Scaffolding for the merge panel.
  virtual void LoadToRelative(qint64 relativeId, const QString& text, qint64 candidate) {
    Q_UNUSED(text);
    Q_UNUSED(candidate);
    MergeTo = relativeId;
  }
  virtual void ResetMergeForm() {}
  virtual void SetupMerge() {}
  // Shows the relative page's merge panel with the relatives, in this
  // order, as its search results, from which the merge is chosen.
  void SetupMerge(const std::vector<qint64>& relativeIds);

  qint64 MergeFrom = -1;
  qint64 MergeTo = -1;
  ui::ListBox* MergeFromList = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};
