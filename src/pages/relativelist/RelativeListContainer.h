#pragma once
// The relative list page (page 7). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class RelativeListContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit RelativeListContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("RelativeListContainer")); }
  qint64 MaxCMS = 9999;
  qint64 MinCMS = 0;
  bool Processing = false;
  int ScrollIndex = 0;
  qint64 SelectedRelative = -1;
  int SortBy = 5;
  int SourceIndex = 0;
  virtual void LoadSearchResults() {}
  // Empties the list and puts its filters back to their first entries.
  virtual void ClearList() {}
};
