#pragma once
// The MRCA analysis page (page 9): the current profile's relatives clustered
// by the groups of its confirmed segments (view 1), by groups associated
// with found MRCAs (view 2), by the profile's own ahnentafel groups (view 3)
// or by regions of interest (view 4). One list holds cluster rows (depth 0),
// associated group rows (depth 1, view 2) and relative rows (depth 2, tagged
// with the relative's id). The rows come from MRCAClusterData.

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "pages/PageContainer.h"
#include "ui/PartFill.h"

class QAction;
class QLabel;
class QMenu;

namespace ui {
class CellGraphics;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class MRCAAnalysisContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit MRCAAnalysisContainer(QWidget* parent = nullptr);

  // The menu captions for a right click: nullopt for no menu at all.
  // selectedDepth is -1 when no row is selected.
  static std::optional<QStringList> MenuItems(int typeView, int rowCount, int selectedDepth, bool onRow);

  // ---- List handlers
  bool RelativeListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool RelativeListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool RelativeListBox_ContextualMenuAction(const QString& item);
  bool RelativeListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool RelativeListBox_CompareRows(int row1, int row2, int column, int& result);
  void RelativeListBox_DoubleClick();
  void RelativeListBox_Open();
  void RelativeListBox_ExpandRow(int row);
  void RelativeListBox_CollapseRow(int row);

  // ---- Views
  void AddRelativeRow(int row, qint64 relativeId, const QString& side);
  // Lists the group's relatives a part at a time with the event loop
  // between and sorts them once all are listed. A collapse of the group or
  // its cluster, another expansion, another view or leaving the page ends
  // the listing; the group then stands collapsed again. The clusters of
  // views 1, 3 and 4 list their relatives the same way.
  void ExpandAssociatedGroup(int row, const QString& group);
  bool Expanding() const { return expansion_.has_value(); }
  void ExpandMRCAGrp(int row, const QString& group);
  void ExpandProfileGrp(int row, const QString& group);
  void ExpandRegion(int row, const QString& region);
  void ExpandSegmentMRCA(int row, const QString& group);
  QString GetGroupSide(const QString& group);
  QStringList GetGrpRelatives(const QString& group);
  bool GroupFound(const QString& group);
  // Reads a part at a time with the event loop between; the rows come once
  // all is read (their order needs every link). Another view, leaving the
  // page or a switch ends the read under way.
  void LoadAssociatedGroups();
  bool Loading() const { return parts_.Active(); }
  void LoadMRCAGroups();
  void LoadProfileGroups();
  void LoadRegions();
  void OnProfileChange() override;
  void ScrollTo(const QString& text);
  void ShowRelativeRecord(qint64 relativeId);
  void UpdateFromProfileLocations();
  // A database switch: the rows' tags are ids of the database left.
  void ClearForSwitch();

  // 1 Segment MRCAs, 2 Groups Associated with MRCAs, 3 ICW Profile Group,
  // 4 Region Clusters. The main window's layout sets 0, read as 1.
  int TypeView = 2;
  int ExpandedRow = -1;
  std::vector<qint64> rIds;
  QStringList MRCAGroups;
  QStringList fgs;
  QLabel* Purpose = nullptr;
  ui::ListBox* RelativeListBox = nullptr;

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  int View() const { return TypeView == 0 ? 1 : TypeView; }
  void StartView(int view, const QString& heading0, const QString& heading1);
  void AddClusterRow(const QString& name, const QString& gen, const QString& side);
  void AddRelativeRows(int row, const QList<qint64>& ids, const QString& side, bool linkedOnly = false);
  void ReopenExpandedRow();
  // Ends the read of view 2 or the expansion under way.
  void StopRead();
  // The row of the group or cluster whose relatives are being listed, with
  // only the rows listed so far beneath it; -1 when none is.
  int ExpansionRow() const;
  // Lists the relatives' rows below a cluster a part at a time, as the
  // associated groups' relatives are listed.
  // gather, when given, finds the ids in steps of about n places; nullopt
  // until it has them all.
  using Gather = std::function<std::optional<QList<qint64>>(size_t n)>;
  void ExpandInParts(int row, const QString& cluster, const QList<qint64>& ids, const QString& side,
                     bool linkedOnly = false, const Gather& gather = nullptr);
  // One column's sort facts a turn once every row is listed; false when
  // all are worked out and the sort may follow.
  bool SortFactsStep();
  void EndOfExpansion();

  ui::PartFill parts_{this};
  struct Expansion {
    QString group;
    int rows = 0;   // listed beneath it so far
    int depth = 1;  // of the expanded row
    int parts = 0;  // that listed rows or gathered ids
    int facts = 0;  // columns whose sort facts are worked out, once all are listed
  };
  std::optional<Expansion> expansion_;
  // During the expansion's sort: the place of each of its rows (from
  // first on) in the order the rows stood before a sort of the whole read,
  // for rows the sort's columns do not tell apart.
  struct Ties {
    int first = -1;
    std::vector<int> place;
  } ties_;
};
