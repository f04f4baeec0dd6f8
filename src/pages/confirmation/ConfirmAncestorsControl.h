#pragma once
// The parental confirmation page (page 10). Its report editor comes with its
// own subsystem; until then the page keeps the group it is opened on and
// hands the main window back to the ancestors page when the profile changes.

#include "pages/PageContainer.h"

class ConfirmAncestorsControl : public PageContainer {
  Q_OBJECT

 public:
  explicit ConfirmAncestorsControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("ConfirmAncestorsControl")); }
  // Opens the page on the current profile's entry with that number; the
  // report itself is not filled yet.
  virtual void AddGroups(qint64 seq) { Seq = seq; }
  // A new profile while this page shows: back to the ancestors page.
  void OnProfileChange() override;

  bool byFamilyGroup = false;
  QString GroupName;
  // On while the narrative holds edits not saved.
  bool hasChanged = false;
  qint64 NarrativeId = -1;
  qint64 Seq = -1;
};
