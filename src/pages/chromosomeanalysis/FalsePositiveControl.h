#pragma once
// The "False Positive Regions" panel of the preferences page: the current
// profile's regions in a list, three fields and an Add button to store a
// new one, and the list's menu. The rules are FalsePositiveRegions'.

#include <QString>
#include <QWidget>

#include "pages/PageContainer.h"

class QAction;
class QLabel;
class QMenu;
namespace ui {
class CellGraphics;
class CustomButton;
class CustomTextField;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class FalsePositiveControl : public PageContainer {
  Q_OBJECT

 public:
  explicit FalsePositiveControl(QWidget* parent = nullptr);

  ui::FramedRectangle* Rectangle1 = nullptr;
  QLabel* Label29 = nullptr;
  ui::ListBox* FalsePositiveList = nullptr;
  ui::CustomButton* fpAdd = nullptr;
  ui::CustomTextField* fpChr = nullptr;
  ui::CustomTextField* fpStart = nullptr;
  ui::CustomTextField* fpEnd = nullptr;

  // Reloads App().FalsePositives and lists the current profile's regions.
  void LoadFalsePositiveList();
  // Forgets the rows (their ids belong to the database being left).
  void ClearList();
  void AddFP2Profile();
  void DeleteFPfromProfile(bool announce);

  // ---- Handlers
  void FalsePositiveList_Open();
  bool FalsePositiveList_CompareRows(int row1, int row2, int column, int& result);
  bool FalsePositiveList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool FalsePositiveList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool FalsePositiveList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool FalsePositiveList_ContextualMenuAction(QAction* item);
  // The menu's dispatch by caption.
  bool MenuAction(const QString& caption);
  void fpChr_LostFocus();
  void fpStart_LostFocus();
  void fpEnd_LostFocus();
  void fpAdd_MouseUp();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
