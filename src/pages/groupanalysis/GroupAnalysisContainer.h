#pragma once
// The group analysis page (page 13): the ancestral couples that the
// ahnentafels of relatives handed over by another page share (or, in
// profile-groups mode, which of the current profile's own couples they
// hold), with counts, and the relatives that hold the chosen couple. The
// rules live in GroupAnalysisData.

#include <QStringList>
#include <vector>

#include "model/GroupAnalysisData.h"
#include "pages/PageContainer.h"
#include "ui/PartFill.h"

class QMenu;

namespace ui {
class CellGraphics;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class GroupAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit GroupAnalysisContainer(QWidget* parent = nullptr);
  // Shows this page and lists the groups of the relatives' ahnentafels;
  // profileIndex 0 or more selects profile-groups mode. The ancestor lists
  // are read a part at a time with the event loop between, their progress
  // in the status line; the group list comes once all are read. A new
  // load, leaving the page, a profile change or a database switch ends
  // the one under way.
  virtual void LoadRelatives(const std::vector<qint64>& relativeIds, int profileIndex);
  bool Loading() const { return parts_.Active(); }
  // The chosen group's relatives are still being listed, or sorted.
  bool ListingRelatives() const { return rowFill_.Active(); }
  // Ends the load under way; its lists stay empty.
  void StopLoad();

  // ---- Handlers
  bool RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  static std::vector<int> RelativeListBox_SortColumns(int column);
  void RelativeListBox_DoubleClick();
  void RelativeListBox_Open();
  bool GroupList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool GroupList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  void GroupList_Change();
  bool GroupList_ContextualMenuAction(const QString& item);
  bool GroupList_ConstructContextualMenu(QMenu& base, int x, int y);
  void GroupList_DoubleClick();
  void GroupList_Open();
  bool GroupList_CompareRows(int row1, int row2, int column, int& result);

  // ---- Methods
  // Lists the group's relatives a part at a time, sorted once all are
  // listed; a new group, a load, leaving the page or a profile change ends
  // the listing under way.
  void GetGrpRelatives(const QString& name);
  void LoadGroupNames();
  void LoadProfileGroups();
  void OnProfileChange() override;
  void ShowRelativeRecord(const QString& text);
  qint64 UniqueRelatives(const QString& name) const;
  // A database switch: the lists and the entries of the database left.
  void ClearForSwitch();

  // The group entries (Grp and GrpData), kept in step and by group name.
  GroupAnalysisData::Entries Entries;
  QStringList ProfileGroups;
  bool ProfileOnly = false;

  ui::ListBox* RelativeListBox = nullptr;
  ui::ListBox* GroupList = nullptr;

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  // The load itself, on the page shown.
  void ReadRelatives(const std::vector<qint64>& relativeIds, int profileIndex);
  // Page 15 on the selected group.
  void CompareSelectedGroup();
  void ShowProgress(int percent);
  void EndProgress();
  // Ends the listing of a group's relatives under way, and empties it.
  void StopRows();
  // A group's relatives listed so far, and once all are, the sort's columns
  // worked out.
  struct Listing {
    int parts = 0;
    bool listed = false;
    size_t facts = 0;
  };
  // Works out the next column's sort facts; false once none is left.
  bool SortFactsStep(Listing& listing);

  ui::PartFill parts_{this};
  ui::PartFill rowFill_{this};
  bool progressShown_ = false;
};
