#pragma once
// The ancestor documentation page (page 11). Its document editor comes with
// its own subsystem; until then the page keeps the ancestor it is opened on.

#include "pages/PageContainer.h"

class DocumentationControl : public PageContainer {
  Q_OBJECT

 public:
  explicit DocumentationControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("DocumentationControl")); }
  // Shows page 11 on the current profile's ancestor with that number.
  virtual void LoadNarrative(qint64 seq, const QString& group);

  QString GroupName;
  // On while the working document holds edits not saved.
  bool hasChanged = false;
  qint64 Seq = -1;
  qint64 WorkingId = -1;
};
