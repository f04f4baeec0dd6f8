#pragma once
// The group analysis page (page 13). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <vector>

#include "pages/PageContainer.h"

class GroupAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("GroupAnalysisContainer")); }
  // Lists the ahnentafel groups of the relatives (profile index -1: every
  // profile). Filled by the group analysis page.
  virtual void LoadRelatives(const std::vector<qint64>& relativeIds, int profileIndex) {
    Q_UNUSED(relativeIds);
    Q_UNUSED(profileIndex);
  }
  qint64 LastPage = -1;
  bool ProfileOnly = false;
};
