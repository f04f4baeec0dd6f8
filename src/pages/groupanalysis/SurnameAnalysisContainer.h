#pragma once
// The surname analysis page (page 14). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <vector>

#include "pages/PageContainer.h"

class SurnameAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SurnameAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("SurnameAnalysisContainer")); }
  // With two relatives or more: records the page shown, shows this page and
  // lists the standard surnames of the relatives' ahnentafels.
  virtual void LoadSurnames(const std::vector<qint64>& relativeIds);
  // Scaffolding: the surname list of RelativeIds comes with the surname
  // analysis page.
  virtual void AnalyseSurnames() {}
  qint64 LastPage = -1;
  std::vector<qint64> RelativeIds;
};
