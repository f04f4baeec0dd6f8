#pragma once
// The sources panel: the testing companies of the open database in one
// grid, edited in place (colour, short name, name, the two data flags), and
// the grid's commands "Add Source", "Delete Source" and "Restore Defaults".
// Every accepted change goes straight to the Sources table; afterwards the
// in-memory source list is rebuilt from it.

#include <QWidget>

#include "pages/PageContainer.h"

class QLabel;
class QMenu;
class QAction;

namespace ui {
class FramedRectangle;
class ListBox;
class CellGraphics;
class ResizeMyControls;
}  // namespace ui

class SourceControl : public PageContainer {
  Q_OBJECT
 public:
  explicit SourceControl(QWidget* parent = nullptr);

  // Grid columns.
  enum Column { ColSwatch = 0, ColShortName, ColName, ColSegmentData, ColMegabases, ColNoChange, ColColor, ColCode };

  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  ui::ListBox* SourceListBox() const { return list_; }
  QLabel* Label19() const { return label19_; }

  // ---- Grid handlers
  bool SourceListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool SourceListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool SourceListBox_CellClick(int row, int column, int x, int y);
  void SourceListBox_Open();
  void SourceListBox_CellAction(int row, int column);
  bool SourceListBox_ContextualMenuAction(QAction* item);
  bool SourceListBox_ConstructContextualMenu(QMenu& base, int x, int y);

  // Refills the grid from the Sources table; leaves it as it is when the
  // table gives no row.
  void LoadSourceListBox();
  // Empties the other pages' source pop-ups so they refill from the new list.
  void ResetSources();

 private:
  bool IsProtected(int row) const;
  void RebuildSourceList();
  void Finish();
  void AddSource();
  void DeleteSource(int row);
  void RestoreDefaults();

  ui::FramedRectangle* rectangle1_;
  QLabel* label19_;
  ui::ListBox* list_;
};
