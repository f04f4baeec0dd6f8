#pragma once
// The chromosome browser (page 2): the current profile's segments of one
// chromosome under the filter bar, in one of six display modes, with the
// single-chromosome strip above. The queries and rules are SegmentListData's;
// this class holds the controls and their handlers.

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "pages/PageContainer.h"
#include "ui/ListBox.h"
#include "ui/PartFill.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class SegmentMapContainer;
namespace RelativeMethods {
class DuplicateNames;
}
namespace SearchMethods {
class SearchIdParts;
}
namespace SegmentListData {
struct SegmentRow;
class SegmentReader;
}  // namespace SegmentListData
namespace ui {
class CellGraphics;
class CustomCheckBox;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class MatchControl : public PageContainer {
  Q_OBJECT

 public:
  explicit MatchControl(QWidget* parent = nullptr);
  ~MatchControl() override;

  // ---- State
  qint64 Chr = -1;
  int DisplayOption = 0;
  double EndPoint = -1.0;
  double StartPoint = -1.0;
  bool Processing = false;
  qint64 RelativeId = -1;
  int ScrollIndex = -1;

  // ---- Controls
  ui::FramedRectangle* Rectangle1 = nullptr;
  QLabel* Label1 = nullptr;
  ui::CustomCheckBox* btnMaternal = nullptr;
  ui::CustomCheckBox* btnPaternal = nullptr;
  ui::CustomCheckBox* btnUnknown = nullptr;
  ui::CustomCheckBox* btnHidden = nullptr;
  QComboBox* SelectSource = nullptr;
  QComboBox* ShowGen = nullptr;
  QComboBox* btnChr = nullptr;
  ui::ListBox* MatchListBox = nullptr;
  QComboBox* SelectMinCMS = nullptr;
  ui::CustomCheckBox* btnMRCA = nullptr;
  ui::CustomCheckBox* btnNew = nullptr;
  ui::CustomCheckBox* btnDupName = nullptr;
  SegmentMapContainer* ChrMap = nullptr;

  // ---- Page operations
  void OnPageChange() override;
  void OnProfileChange() override;
  virtual void AddMatches();
  virtual void AddMatchListRow(const SegmentListData::SegmentRow& row);
  virtual void LoadSearchResults();
  virtual void SetGraphHeading();
  virtual void SetRelativeData();
  virtual void ShowRelativeRecord(const QString& unused);
  // Clears the list (database switch).
  void ClearList();
  // Lists the rest of the load under way now: work over the whole list
  // needs every row.
  void FinishList();
  // Runs command once the whole list is listed (ui::PartFill::WhenWhole).
  void WhenListed(const QString& key, std::function<void()> command);
  // A load is under way: its parts come in later turns of the event loop.
  bool Listing() const;

  // ---- Handlers
  void btnChr_Open();
  void ShowGen_Open();
  void SelectMinCMS_Open();
  // The selectors the settings read and save (App().MatchPageSelectors).
  void KeepSelectors();
  void MatchListBox_Open();
  void btnMaternal_Action();
  void btnChr_Change();
  void ShowGen_Change();
  void SelectMinCMS_Change();
  bool MatchListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool MatchListBox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool MatchListBox_CellClick(int row, int column, int x, int y);
  void MatchListBox_CellAction(int row, int column);
  bool MatchListBox_CompareRows(int row1, int row2, int column, int& result);
  void MatchListBox_DoubleClick();
  bool MatchListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool MatchListBox_ContextualMenuAction(QAction* item);
  // The frame of every menu command, by caption; statusItem for an entry of
  // the "Mark Status" submenu.
  bool MenuAction(const QString& caption, bool statusItem);

  // The colour a bar of the group is painted in, resolved at load or edit.
  QColor BarColor(const QString& group) const;

 private:
  std::vector<ui::ListBox::NewRow> ListRows(const std::vector<SegmentListData::SegmentRow>& rows);
  void StartParts();
  bool ListPart(size_t links);
  void EndOfList();
  bool SearchPart(size_t relatives);
  void EndOfSearch();
  void StopList();
  // A part's read failed: the list ends empty. False.
  bool FailList();
  // The rows on show read again, by the load that listed them.
  void ListAgain();
  std::vector<int> SelectedRows() const;
  std::vector<qint64> Tags(const std::vector<int>& rows) const;
  void ResolveGroupColor(const QString& group);
  void PreparePainting();
  bool Command(const QString& caption);

  std::unique_ptr<SegmentListData::SegmentReader> reader_;
  // The search results under way: their ids, and the profile they list.
  std::unique_ptr<SearchMethods::SearchIdParts> search_;
  bool searchAll_ = false;
  qint64 searchProfile_ = -1, searchProfileRelative_ = -1;
  // The list waited for an older file's update: the strip is drawn again
  // when it ends, with what the update made readable.
  bool waitedForUpdate_ = false;
  // The list holds search results (LoadSearchResults), not a load of AddMatches.
  bool listsSearch_ = false;
  ui::PartFill parts_{this};
  quint64 listSerial_ = 0;
  QHash<QString, QColor> groupColors_;
  QHash<qint64, qint64> profileMap_;
  std::unique_ptr<RelativeMethods::DuplicateNames> duplicates_;
  bool duplicatesLoaded_ = false;
  QPointer<QMenu> statusMenu_;
  QString editOld_;
  bool lastCommandHandled_ = false;
};
