#pragma once
// The copy/paste web data page (page 17). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class CopyPasteWebData : public PageContainer {
  Q_OBJECT

 public:
  explicit CopyPasteWebData(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("CopyPasteWebData")); }
  int DataType = 0;
  bool ErrDisplayed = false;
  int SourceId = 0;
  virtual void ClearList() {}
};
