#pragma once
// The data import page (page 8). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class ImportDataControl : public PageContainer {
  Q_OBJECT

 public:
  explicit ImportDataControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("ImportDataControl")); }
  int SaveHeight = 720;
  int SaveWidth = 1280;
  bool UseCurrentProfile = true;
  // Empties the error list, the import log text and the instructions.
  virtual void ClearPage() {}
};
