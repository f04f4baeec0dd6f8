#pragma once
// The surname analysis page (page 14): the standard surnames that the
// ancestors of at least two relatives handed over by another page share,
// with the number of relatives carrying each, and the ancestor entries of
// the chosen surname for the current profile. The rules live in
// SurnameAnalysisData.

#include <QStringList>
#include <optional>
#include <vector>

#include "model/SurnameAnalysisData.h"
#include "pages/PageContainer.h"
#include "ui/Page.h"

class QMenu;

namespace ui {
class CellGraphics;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class SurnameAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SurnameAnalysisContainer(QWidget* parent = nullptr);
  // With two relatives or more: records the page shown, shows this page and
  // lists the standard surnames of the relatives' ahnentafels.
  virtual void LoadSurnames(const std::vector<qint64>& relativeIds);
  // The load of RelativeIds once the page shows: the entries, then the list.
  virtual void AnalyseSurnames();

  // ---- Handlers
  bool RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  void RelativeListBox_Change();
  bool RelativeListBox_CompareRows(int row1, int row2, int column, int& result);
  void RelativeListBox_DoubleClick();
  bool SurnameList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool SurnameList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  void SurnameList_Change();
  bool SurnameList_CompareRows(int row1, int row2, int column, int& result);

  // ---- Methods
  qint64 CountRelatives(const QString& surname) const;
  void GetSurnameRelatives(const QString& surname);
  void LoadSurnameList();
  void OnProfileChange() override;
  void ShowRelativeRecord(const QString& text);

  // The surname entries: SurnameIds and Surnames, two parallel lists kept
  // in step.
  SurnameAnalysisData::Entries Entries;

  std::optional<Page> LastPage;
  std::vector<qint64> RelativeIds;
  ui::ListBox* RelativeListBox = nullptr;
  ui::ListBox* SurnameList = nullptr;
};
