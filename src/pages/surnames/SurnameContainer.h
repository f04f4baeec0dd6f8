#pragma once
// The manage surnames page (page 12). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class SurnameContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SurnameContainer(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("SurnameContainer")); }
  int CompareType = 0;
  // Reloads the standard surnames and their spellings.
  virtual void LoadMySurnames() {}
};
