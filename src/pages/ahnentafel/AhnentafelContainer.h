#pragma once
// The ahnentafel panel, on the relative page's Ahnentafel tab and on the
// profile's ancestors page: one person's ancestor entries as a list with a
// name search, the side and X-path views, in-place edits, a context menu of
// ancestor actions and, on its second panel, the pedigree chart. Whose
// ahnentafel it lists follows the page the main window shows at each load.
//
// The rows and their rules live in AhnentafelRows; the list box mirrors
// them, each list row carrying its row's key in the tag of cell 0.

#include <QStringList>
#include <QTabWidget>

#include "model/AhnentafelRows.h"
#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

class PedigreeChart;
namespace ui {
class ResizeMyControls;
}

class AhnentafelContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit AhnentafelContainer(QWidget* parent = nullptr);

  // ---- State
  qint64 rId = 0;
  QStringList myMaternalGroups;
  QStringList myPaternalGroups;
  QString oldGroup;
  QString ImportType;

  // ---- Controls
  ui::FramedRectangle* AhnentafelBox = nullptr;
  QTabWidget* AhnentafelTabs = nullptr;
  ui::ListBox* RelativeListBox = nullptr;
  ui::CustomTextField* NameSearch = nullptr;
  ui::CustomRadioButton* btnMaternal = nullptr;
  ui::CustomRadioButton* btnPaternal = nullptr;
  ui::CustomRadioButton* btnBoth = nullptr;
  ui::CustomRadioButton* btnXList = nullptr;
  PedigreeChart* ThePedigree = nullptr;

  // ---- Loading and rows
  virtual void LoadListBox();
  // Appends one row (not stored): the import window's rows carry id -1.
  void AddARow(qint64 seq, const QString& name, const QString& surname, qint64 birthYear, const QString& birthPlace,
               qint64 deathYear, const QString& deathPlace, const QString& group, qint64 id, bool bold);
  bool RelativeListBox_CompareRows(int row1, int row2, int column, int& result);
  // The rows in the order the list shows them.
  AhnentafelRows::Rows Ordered() const;
  // The selected row's stored name (privacy mode alters only the one
  // shown); false when no row is selected.
  bool SelectedStoredName(QString* name) const;

  // ---- Views, navigation, marks
  void ShowSide(const QString& side);
  void ShowXList();
  void ShowAncestors();
  void AhnentafelTabs_Change(int index);
  void ViewButton_Action();
  void NameSearch_KeyUp(const QString& key);
  bool RelativeListBox_CellClick(int row, int column, int x, int y);
  bool RelativeListBox_CellKeyDown(int row, int column, const QString& key);
  void RelativeListBox_CellAction(int row, int column);
  void ScrollTo(qint64 seq);
  void SetBold(bool bold);

  // ---- Adding, removing, saving
  void AddSequence(qint64 seq, qint64 childId);
  void RemoveAncestors(bool keepEntry);
  void RemovePrivates();
  void DeleteAhnentafel();
  void SaveAhnentafel(bool replaceAll);
  // Empties the list; nothing is deleted from the database.
  void RemoveAllRows();

  // ---- Menu
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);

  // ---- Documents, copying, lists
  RowSetPtr GetNarrative(const QString& group);
  RowSetPtr GetDocumentation(const QString& group, qint64 seq);
  void LinkConfirmation(const QString& group);
  void LinkDocumentation(const QString& group, qint64 seq);
  QString CopyAhnentafelTree() const;
  void CopyPasteAhnentafel(const QString& kind);
  void UpdateLists(qint64 relativeId) { AhnentafelRows::UpdateLists(relativeId); }
  void UpdateAssociatedGroups();
  QStringList toAncestorNames() const;

 private:
  // The list shows these rows, in this order, keeping selection and scroll.
  void Adopt(AhnentafelRows::Rows rows);
  void ShowRow(int listRow, const AhnentafelRows::Row& row);
  const AhnentafelRows::Row* RowAt(int listRow) const;
  AhnentafelRows::Row* RowAt(int listRow);
  int SelectedIndex() const;
  void StartEdit(int row, int column);
  // The page on view, as the rows' rules take it (-1 without a window).
  int ShownPage() const;
  void Busy(bool on) const;

  AhnentafelRows::Rows rows_;  // every row the list may show
  QHash<quint64, int> index_;  // key -> index in rows_
  AhnentafelRows::LoadContext ctx_;
};
