#pragma once
// The surname analysis page (page 14). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include <vector>

#include "pages/PageContainer.h"

class SurnameAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SurnameAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("SurnameAnalysisContainer")); }
  // Shows the standard surnames of the relatives' ahnentafels.
  virtual void LoadSurnames(const std::vector<qint64>& relativeIds) { Q_UNUSED(relativeIds); }
  qint64 LastPage = -1;
};
