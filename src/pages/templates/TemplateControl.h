#pragma once
// The import-template editor beside the template manager's list: the
// template's texts, four pop-ups, the mapping grid of data items to input
// columns with a test line, and Save, Export and Import.

#include <QWidget>
#include <optional>
#include <vector>

#include "import/ImportItem.h"
#include "import/TemplateEditing.h"
#include "import/TemplateFiles.h"
#include "pages/PageContainer.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class DataTemplateSetup;

namespace ui {
class CellGraphics;
class CustomButton;
class CustomCheckBox;
class CustomTextField;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class TemplateControl : public PageContainer {
  Q_OBJECT
 public:
  explicit TemplateControl(QWidget* parent = nullptr);

  // Grid columns.
  enum Column { ColItem = 0, ColColumn, ColTestValue };

  // The manager whose list holds the stored templates.
  void SetManager(DataTemplateSetup* manager) { manager_ = manager; }

  ui::FramedRectangle* Rectangle19() const { return rectangle19_; }
  ui::CustomTextField* SubMenu() const { return subMenu_; }
  ui::CustomTextField* DataDesc() const { return dataDesc_; }
  QComboBox* SelectSource() const { return selectSource_; }
  QComboBox* SelectInputType() const { return selectInputType_; }
  QComboBox* SelectTable() const { return selectTable_; }
  QComboBox* SelectProfileLocation() const { return selectProfileLocation_; }
  QLabel* Label5() const { return label5_; }
  QPlainTextEdit* Instructions() const { return instructions_; }
  QLabel* Label7() const { return label7_; }
  ui::ListBox* DataList() const { return dataList_; }
  ui::CustomCheckBox* RecordImportStats() const { return recordImportStats_; }
  QLabel* Label8() const { return label8_; }
  ui::CustomTextField* TestLine() const { return testLine_; }
  ui::CustomButton* btnTest() const { return btnTest_; }
  ui::CustomButton* btnExportTemplate() const { return btnExport_; }
  ui::CustomButton* btnImportTemplate() const { return btnImport_; }
  ui::CustomCheckBox* HasHeaderRow() const { return hasHeaderRow_; }
  ui::CustomButton* btnSave() const { return btnSave_; }

  // ---- Pop-ups
  void SelectInputType_Open();
  void SelectProfileLocation_Open();
  void SelectTable_Open();
  void SelectInputType_Change();
  void SelectProfileLocation_Change();
  void SelectSource_Change();
  void SelectTable_Change();

  // ---- Grid
  void DataList_Open();
  bool DataList_CellClick(int row, int column, int x, int y);
  bool DataList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool DataList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  void PopulateDataListbox();
  void DisplayColSettings();
  void ClearValues();

  // ---- Loading, joining, saving
  void GetTemplateParms();
  QString JoinColumns() const;
  // Stores what the editor shows; false after a reported database error.
  bool SaveTemplate();
  void btnSave_MouseUp();

  // ---- Test line and template files
  void TestLine_TextChange();
  void btnTest_MouseUp();
  void btnExportTemplate_MouseUp();
  void btnImportTemplate_MouseUp();

  void Event_Open() override;

  // The grid's rows as values, and writing their columns and test values back.
  std::vector<GridRow> GridRows() const;
  void SetGridRows(const std::vector<GridRow>& rows);
  // What the editor shows, as a Templates row would store it.
  TemplateValues Values() const;

  std::vector<ImportItem> ImportItems;
  // The manager's row whose template the editor holds; -1 for none.
  int RowIndex = -1;

 private:
  QString StoredMap() const;
  // The template file's record of what the editor shows.
  TemplateFiles::FileRecord ShownRecord() const;
  // Nothing chosen or typed: the editor as a Save or a new template leaves it.
  bool ShowsNothing() const;
  // The message of the first Save check that fails, or empty.
  QString SaveProblem() const;
  static void SelectMatching(QComboBox* popup, const QString& text, int from, bool fallBackToFirst);

  DataTemplateSetup* manager_ = nullptr;
  ui::FramedRectangle* rectangle19_;
  ui::CustomTextField* subMenu_;
  ui::CustomTextField* dataDesc_;
  QComboBox* selectSource_;
  QComboBox* selectInputType_;
  QComboBox* selectTable_;
  QComboBox* selectProfileLocation_;
  QLabel* label5_;
  QPlainTextEdit* instructions_;
  QLabel* label7_;
  ui::ListBox* dataList_;
  ui::CustomCheckBox* recordImportStats_;
  QLabel* label8_;
  ui::CustomTextField* testLine_;
  ui::CustomButton* btnTest_;
  ui::CustomButton* btnExport_;
  ui::CustomButton* btnImport_;
  ui::CustomCheckBox* hasHeaderRow_;
  ui::CustomButton* btnSave_;
  // The columns typed since the template was loaded or the editor emptied;
  // a refill of the grid keeps them.
  TemplateEditing::TypedColumns typed_;
  // The template the last Save stored, while the editor it emptied stays so:
  // what Export writes then.
  std::optional<TemplateFiles::FileRecord> saved_;
};
