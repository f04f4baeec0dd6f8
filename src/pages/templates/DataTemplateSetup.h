#pragma once
// The template manager on the preferences page's templates tab: every
// saved template (black) and every built-in template not saved yet (grey)
// in one list, with the editor beside it. The list's context menu adds,
// activates and removes templates.

#include <QStringList>
#include <QWidget>

#include "pages/PageContainer.h"

class QAction;
class QLabel;
class QMenu;
class DataTemplate;
class TemplateControl;

namespace ui {
class CellGraphics;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class DataTemplateSetup : public PageContainer {
  Q_OBJECT
 public:
  explicit DataTemplateSetup(QWidget* parent = nullptr);

  // List columns: the three shown, then the rest of the template.
  enum Column {
    ColProvider = 0,
    ColDataSource,
    ColDescription,
    ColInputType,
    ColDatabaseTable,
    ColInstructions,
    ColProfileLocation,
    ColInputColumns,
    ColHasHeaderRow,
    ColRecordImport
  };

  QLabel* Label7() const { return label7_; }
  QLabel* Info() const { return info_; }
  ui::FramedRectangle* Rectangle3() const { return rectangle3_; }
  QLabel* Label4() const { return label4_; }
  QLabel* Label5() const { return label5_; }
  ui::ListBox* TemplateList() const { return list_; }
  TemplateControl* TemplateDetails() const { return details_; }

  // The built-in records; a record's index is its position.
  QStringList BuiltinTemplates;

  // Rebuilds the list from the Templates table and the built-in records,
  // sorts it and rebuilds the Import Data menu.
  void UpdateTemplateList();
  void AddSavedTemplates(const DataTemplate& t);
  void AddBuiltinTemplates(const QString& record, int index);

  bool TemplateList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool TemplateList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool TemplateList_CompareRows(int row1, int row2, int column, int& result);
  bool TemplateList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool TemplateList_ContextualMenuAction(QAction* item);
  // A menu item by its caption.
  bool TemplateListCommand(const QString& text);
  void TemplateList_Change();

  void Event_Open() override;

 private:
  bool HasSelection() const;
  void ActivateAll();

  QLabel* label7_;
  QLabel* info_;
  ui::FramedRectangle* rectangle3_;
  QLabel* label4_;
  QLabel* label5_;
  ui::ListBox* list_;
  TemplateControl* details_;
};
