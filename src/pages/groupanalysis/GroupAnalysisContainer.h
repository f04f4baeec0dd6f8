#pragma once
// The group analysis page (page 13). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <vector>

#include "pages/PageContainer.h"

class GroupAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("GroupAnalysisContainer")); }
  // Records the page shown, shows this page and analyses the ahnentafel
  // groups of the relatives; profileIndex 0 or more also lists the current
  // profile's own groups.
  virtual void LoadRelatives(const std::vector<qint64>& relativeIds, int profileIndex);
  // Scaffolding: the analysis of RelativeIds comes with the group analysis page.
  virtual void AnalyseRelatives() {}
  qint64 LastPage = -1;
  bool ProfileOnly = false;
  std::vector<qint64> RelativeIds;
};
