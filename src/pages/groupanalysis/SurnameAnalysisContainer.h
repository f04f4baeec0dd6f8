#pragma once
// The surname analysis page (page 14). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class SurnameAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SurnameAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("SurnameAnalysisContainer")); }
  qint64 LastPage = -1;
};
