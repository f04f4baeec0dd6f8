#pragma once
// The ancestor documentation page (page 11). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class DocumentationControl : public PageContainer {
  Q_OBJECT

 public:
  explicit DocumentationControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("DocumentationControl")); }
  QString GroupName;
  // On while the working document holds edits not saved.
  bool hasChanged = false;
  qint64 Seq = -1;
  qint64 WorkingId = -1;
};
