#pragma once
// The chromosome analysis page (page 16): for one chromosome of the current
// profile, what explains each parent's copy (confirmed groups, the user's
// partitions) and the gaps between. The rows and rules are
// ChromosomeAnalysisData's; this class holds the list and its handlers.

#include <QColor>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "model/ChromosomeAnalysisData.h"
#include "pages/PageContainer.h"

class Gap;
class QAction;
class QMenu;
namespace ui {
class CellGraphics;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
class RowsToFill;
}  // namespace ui

class SegmentAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit SegmentAnalysisContainer(QWidget* parent = nullptr);
  ~SegmentAnalysisContainer() override;

  // ---- State
  qint64 Chr = 1;
  int CurrentExpandedRow = -1;
  QString Group;
  std::vector<qint64> sIds;
  double StartPoint = -1.0;
  double EndPoint = -1.0;

  // ---- Controls
  ui::FramedRectangle* Rectangle1 = nullptr;
  ui::ListBox* MatchListBox = nullptr;

  // ---- Page operations
  void OnPageChange() override;
  void OnProfileChange() override;
  // Empties the list and builds the two side rows of the chosen chromosome.
  virtual void AddParentalGroups();
  // Forgets every row (their ids belong to the database being left).
  void ClearPage();

  // Row builders: each inserts its row at the index.
  void AddPartition(int row, const ChromosomeAnalysisData::Row& partition);
  void AddConfirmedGrp(int row, const ChromosomeAnalysisData::Row& group);
  void AddGap(int row, const Gap& gap);
  void AddMatchListRow(int row, const ChromosomeAnalysisData::Row& segment);

  bool ColorItConfirmed(int row) const;
  void MarkSegmentConfirmed(int row);
  void RemoveConfirmation(int row);
  void SetSideToolTip(int row);
  void OpenConfirmationPage(const QString& groupName);

  // ---- Handlers
  void Event_Open() override;
  void MatchListBox_Open();
  void MatchListBox_ExpandRow(int row);
  bool MatchListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool MatchListBox_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool MatchListBox_CompareRows(int row1, int row2, int column, int& result);
  bool MatchListBox_CellClick(int row, int column, int x, int y);
  void MatchListBox_CellAction(int row, int column);
  void MatchListBox_DoubleClick();
  bool MatchListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool MatchListBox_ContextualMenuAction(QAction* item);
  // The menu's dispatch by caption, on the selected row.
  bool MenuAction(const QString& caption);

 private:
  void Insert(int at, const ChromosomeAnalysisData::Row& row);
  void ResolveColor(const QString& group);
  void ExpandSide(int row);
  void ExpandGroup(int row);
  int SideRowOf(int row) const;
  void Rebuild(int sideRow);
  // The blocks of the shown chromosome, once the map is current.
  void TakeMap();
  // The rows beneath an opened row.
  void FillBeneath(int row);
  bool mapPending_ = false;
  // Opened before the map was taken, filled after.
  std::unique_ptr<ui::RowsToFill> opened_;
  ChromosomeAnalysisData::Confirmations confirmations_;
  QHash<QString, QColor> groupColors_;
};
