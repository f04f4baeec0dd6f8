#pragma once
// The import history of one profile: one row per finished import run,
// newest first, with its context menu to delete entries or export the list.

#include <QWidget>

#include "pages/PageContainer.h"

class QMenu;
class QAction;

namespace ui {
class FramedRectangle;
class ListBox;
class CellGraphics;
class ResizeMyControls;
}  // namespace ui

class ImportListControl : public PageContainer {
  Q_OBJECT
 public:
  explicit ImportListControl(QWidget* parent = nullptr);

  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  ui::ListBox* ImportListbox() const { return list_; }

  // Replaces the rows with the profile's history.
  void LoadImportList(qint64 profileId);

  void Event_Open() override;
  void ImportListbox_Open();
  bool ImportListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ImportListbox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool ImportListbox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool ImportListbox_ContextualMenuAction(QAction* item);
  // A menu item by its caption, over the rows selected.
  void ImportListCommand(const QString& text);

 private:
  ui::FramedRectangle* rectangle1_;
  ui::ListBox* list_;
};
