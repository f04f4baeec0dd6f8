#pragma once
// The profiles page (page 1). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class ProfileControl : public PageContainer {
  Q_OBJECT

 public:
  explicit ProfileControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("ProfileControl")); }
  qint64 ProfileId = -1;
  qint64 RelativeId = -1;
  virtual void LoadProfileList() {}
};
