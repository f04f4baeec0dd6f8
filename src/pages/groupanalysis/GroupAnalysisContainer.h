#pragma once
// The group analysis page (page 13). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class GroupAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupAnalysisContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("GroupAnalysisContainer")); }
  qint64 LastPage = -1;
  bool ProfileOnly = false;
};
