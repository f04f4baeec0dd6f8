#pragma once
// The group analysis page (page 13). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <vector>

#include "pages/PageContainer.h"

class GroupAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("GroupAnalysisContainer")); }
  // Shows the groups of the relatives' ahnentafels; with a position of 0 or
  // more only the profile's own groups.
  virtual void LoadRelatives(const std::vector<qint64>& relativeIds, int position) {
    Q_UNUSED(relativeIds);
    Q_UNUSED(position);
  }
  qint64 LastPage = -1;
  bool ProfileOnly = false;
};
