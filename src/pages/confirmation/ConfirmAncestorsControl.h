#pragma once
// The parental confirmation page (page 10). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class ConfirmAncestorsControl : public PageContainer {
  Q_OBJECT

 public:
  explicit ConfirmAncestorsControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("ConfirmAncestorsControl")); }
  bool byFamilyGroup = false;
  QString GroupName;
  // On while the narrative holds edits not saved.
  bool hasChanged = false;
  qint64 NarrativeId = -1;
};
