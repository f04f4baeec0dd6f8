#pragma once
// The profile's ancestors page (page 4): the current profile's ahnentafel in
// an ahnentafel panel, and beside it the groups that have a parental
// confirmation document.

#include <QLabel>

#include "pages/PageContainer.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

namespace ui {
class ResizeMyControls;
}

class AncestorContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit AncestorContainer(QWidget* parent = nullptr);

  void OnPageChange() override;
  void OnProfileChange() override;
  void LoadConfirmList();
  // Shows the parental confirmation page on the group's first entry.
  void OpenConfirmationPage(const QString& group, qint64 n);

  bool ConfirmList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ConfirmList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool ConfirmList_ContextualMenuAction(const QString& item);
  bool ConfirmList_CellClick(int row, int column);
  void ConfirmList_CellAction(int row, int column);

  ui::FramedRectangle* Rectangle1 = nullptr;
  ui::ListBox* ConfirmList = nullptr;
  AhnentafelContainer* Ancestors = nullptr;
  QLabel* RelativeName = nullptr;

 private:
  void Prepare();
};
