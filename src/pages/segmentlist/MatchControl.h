#pragma once
// The chromosome browser: the segment list page (page 2). Its content comes with its own subsystem; until then
// the page is an empty frame.

#include "pages/PageContainer.h"

class MatchControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MatchControl(QWidget* parent = nullptr) : PageContainer(parent) { setObjectName(QStringLiteral("MatchControl")); }
  qint64 Chr = -1;
  int DisplayOption = 0;
  double EndPoint = -1.0;
  double StartPoint = -1.0;
  bool Processing = false;
  qint64 RelativeId = -1;
  int ScrollIndex = 0;
  virtual void LoadSearchResults() {}
  // Reloads the segment list of the chosen chromosome under the filters.
  virtual void AddMatches() {}
};
