#pragma once
// The status-code editor of the Preferences page: every status with its
// code, name, hidden and protection marks; a name edited in place, the
// hidden mark switched, and "Add Status", "Delete Status" and "Reset
// Defaults" from the list's context menu.

#include <QWidget>

#include "pages/PageContainer.h"

class QLabel;
class QMenu;

namespace ui {
class CellGraphics;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class StatusControl : public PageContainer {
  Q_OBJECT
 public:
  explicit StatusControl(QWidget* parent = nullptr);

  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  QLabel* Label19() const { return label19_; }
  ui::ListBox* StatusListBox() const { return list_; }

  void LoadStatusBox();
  // Empties the status pop-ups of the relative page and the relative list
  // page, which refill them when next shown.
  void ResetStatus();

  bool StatusListBox_CellClick(int row, int column);
  void StatusListBox_CellAction(int row, int column);
  bool StatusListBox_ConstructContextualMenu(QMenu& base);
  bool StatusListBox_ContextualMenuAction(const QString& item);

 private:
  void ClearRelativePageStatus();
  ui::FramedRectangle* rectangle1_;
  QLabel* label19_;
  ui::ListBox* list_;
};
