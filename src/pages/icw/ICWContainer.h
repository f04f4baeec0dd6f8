#pragma once
// The shared-match panel on the relative page's ICW Analysis tab: the
// relatives who share DNA both with the relative shown and with the current
// profile's own relative, with both totals, group, side, status and note;
// side, status and source filters; in-place edits; narrowing to mutual
// matches or overlapping segments; and bulk actions from its context menu.
//
// The rows and their rules live in ICWPanelData; the list box shows them,
// and the facts painting needs are kept beside the rows by relative id.

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QStringList>
#include <functional>
#include <vector>

#include "model/ICWPanelData.h"
#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

class QMenu;
class QAction;
namespace ui {
class ResizeMyControls;
class CellGraphics;
}  // namespace ui

class ICWContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit ICWContainer(QWidget* parent = nullptr);

  // What the host page tells the panel: the relative shown (-1 when none).
  std::function<qint64()> CurrentRelativeId;

  // ---- State
  qint64 Id = -1;       // the relative whose shared matches are listed
  int SourceIndex = 0;  // -1: every source, else a source code
  qint64 pSource = -1;
  QStringList ValidGroups;  // groups that fit the shown relative's family group

  // ---- Controls
  ui::FramedRectangle* BoxMerge = nullptr;
  QComboBox* SourceList = nullptr;
  QLabel* MRCAHeader = nullptr;
  QLabel* MRCAHeader1 = nullptr;
  ui::ListBox* ICWListbox = nullptr;
  ui::CustomCheckBox* btnMaternal = nullptr;
  ui::CustomCheckBox* btnPaternal = nullptr;
  ui::CustomCheckBox* btnBoth = nullptr;
  ui::CustomCheckBox* btnUnknown = nullptr;
  ui::CustomCheckBox* btnIBS = nullptr;
  ui::CustomCheckBox* btnMRCA = nullptr;
  ui::CustomCheckBox* btnNew = nullptr;
  ui::CustomCheckBox* btnDupName = nullptr;
  ui::CustomCheckBox* btnNoTree = nullptr;

  // ---- Loading and filters
  virtual void LoadICWTable();
  void btnNoTree_Action(ui::CustomCheckBox* box);
  void SourceList_Change();
  ICWPanelData::Filters CurrentFilters() const;

  // ---- List events
  void ICWListbox_Open();
  bool ICWListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ICWListbox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool ICWListbox_CompareRows(int row1, int row2, int column, int& result);
  bool ICWListbox_CellClick(int row, int column, int x, int y);
  void ICWListbox_CellAction(int row, int column);
  void ICWListbox_DoubleClick();
  void ShowRelativeRecord();

  // ---- Narrowing
  void DisplayMutuallyICW();
  void SharedSegments(bool sameChromosome);

  // ---- Context menu and its actions
  bool ICWListbox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool ICWListbox_ContextualMenuAction(QAction* item);
  void MarkStatus(const QString& caption);
  void MarkProfileGroup();
  void CapitalizeRelativeName();
  void MergeSelectedRelatives();
  void DeleteSelectedICWs();

  // The platform's plain message box (not the message service); tests
  // replace it.
  std::function<void(const QString&)> PlainMessage;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The current row: the lowest selected one, or -1.
  int CurrentRow() const;
  qint64 RowRelative(int row) const;
  qint64 ShownRelative() const { return CurrentRelativeId ? CurrentRelativeId() : -1; }
  void ShowPlain(const QString& text);

  QHash<qint64, ICWPanelData::PaintFacts> facts_;
};
