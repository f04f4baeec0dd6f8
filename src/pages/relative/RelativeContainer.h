#pragma once
// The relative details page (page 3): one relative of the current profile
// at a time, with its record form, status, header line, match keys, search
// results and the six panels that host the notes, ahnentafel, family
// comparison, DNA comparison, merge and shared-match views. There is no
// save button: edits are written whenever the relative is left.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/Database.h"
#include "model/RelativePageData.h"
#include "pages/PageContainer.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/icw/ICWContainer.h"
#include "pages/links/LinkControl.h"
#include "pages/merge/MergeContainer.h"
#include "pages/notes/NotesContainer.h"
#include "pages/relative/SearchResults.h"
#include "pages/segmentcomparison/MRCAControl.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"

class IconButton;
class QMenu;
class QAction;
namespace ui {
class ResizeMyControls;
class CellGraphics;
}  // namespace ui

class RelativeContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit RelativeContainer(QWidget* parent = nullptr);
  ~RelativeContainer() override;

  // ---- Opening (segmentId: the segment to select on the DNA comparison
  // panel, -1 for none)
  virtual void LoadRelativeRecord(qint64 relativeId, qint64 segmentId);
  void OnPageChange() override;
  void OnProfileChange() override;
  bool isNewRelative(const RowSetPtr& relative) const;

  // ---- The record form
  void LoadRelativeBasics();
  void ClearRelativeForm();
  // Privacy was switched: the names shown take its new form (a name being
  // edited keeps what was typed).
  void RedrawNames();
  virtual QString GetFamilyGroup() const;
  static void SetCheckBox(QCheckBox* box, const QString& text);
  static void ResetCheckBox(QCheckBox* box);

  // ---- Saving
  virtual void SaveRelative();
  virtual void CheckForChange();
  // Typed edits wait unsaved while a task (a routine, an import) holds the
  // project: its transaction is not theirs.
  bool EditHeldBack() const;
  void AddProfileToRelative(qint64 relativeId);

  // ---- Status and header
  void LoadStatus();
  void SetStatus(qint64 code);
  void btnStatusSelect_Change();
  void SetMRCAHeader();

  // ---- Keys, search results, panels
  void LoadRelativeKeys(qint64 relativeId, ui::ListBox* list);
  // The search results list (RelativeList) and what it does.
  SearchResults& Results() const { return *results_; }
  void RelativeTabs_Change();
  void LoadTabData();
  void LoadMRCAPage();
  virtual void UpDown(bool back);
  void DeleteRelative_MouseUp();
  QString AddCopyMRCANote(const QString& group, bool copy);

  // ---- Change tracking and key handlers
  void MarkChanged();      // while the application is loaded
  void MarkNameChanged();  // unless privacy mode is on
  void QuoteKeyUp(QWidget* field, const QString& key);
  void Relative_Name_KeyUp(const QString& key);
  void FamilyGroup_KeyUp(int key);
  void FamilyGroup_LostFocus();

  // ---- Context menus: the builder fills base; the action returns whether
  // it handled the item.
  bool SourceList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool SourceList_ContextualMenuAction(QAction* item);
  // The source keys' menu item text on the list's row (-1: none).
  bool SourceKeyAction(const QString& text, int row);
  bool StatusDate_ConstructContextualMenu(QMenu& base);
  bool StatusDate_ContextualMenuAction(const QString& item);
  bool FieldMenu(QWidget* control, QMenu& base);
  bool FieldMenuAction(QWidget* control, const QString& item);
  bool Note_ConstructContextualMenu(QMenu& base);
  bool Note_ContextualMenuAction(const QString& item);
  bool RelativeKey_ContextualMenuAction(const QString& item);
  bool SourceList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool SourceList_CellTextPaint(ui::CellGraphics& g, int row, int column);

  void Event_Open() override;

  // ---- State
  bool didDataChange = false;
  std::array<double, 3> icwValues{};
  bool isLocked = false;
  std::vector<qint64> keyArray;
  std::vector<qint64> LastRelative;
  qint64 MatchId = 0;
  RowSetPtr P2R;
  qint64 RelativeId = -1;
  RowSetPtr RelativeRecord;
  qint64 RelativeStatus = -1;
  bool ResetRelativeList = false;
  qint64 ScrollToKey = -1;
  qint64 SelectedRelative = -1;

  // ---- Controls
  ui::FramedRectangle* DetailedRecord = nullptr;
  IconButton* DeleteRelative = nullptr;
  QLabel* RelativeName = nullptr;
  QLabel* MRCAHeader = nullptr;
  QLabel* StatusLabel = nullptr;
  QComboBox* btnStatusSelect = nullptr;
  QLabel* StatusDate = nullptr;
  IconButton* GoBack = nullptr;
  IconButton* GoForward = nullptr;
  QTabWidget* RelativeTabs = nullptr;
  ui::FramedRectangle* Rectangle25 = nullptr;
  ui::ListBox* RelativeList = nullptr;
  ui::FramedRectangle* Rectangle24 = nullptr;
  ui::ListBox* SourceList = nullptr;
  // Panel 0
  ui::FramedRectangle* Rectangle15 = nullptr;
  ui::FramedRectangle* Rectangle17 = nullptr;
  ui::CustomTextField* Relative_Name = nullptr;
  ui::CustomTextField* Contact = nullptr;
  ui::CustomTextField* Phone = nullptr;
  ui::CustomTextField* Sex = nullptr;
  ui::CustomTextField* PaternalHaplogroup = nullptr;
  ui::CustomTextField* MaternalHaplogroup = nullptr;
  ui::CustomTextField* UserDefined = nullptr;
  QComboBox* FamilyGroup = nullptr;
  QGroupBox* RoundRectangle1 = nullptr;
  ui::CustomRadioButton* btnP = nullptr;
  ui::CustomRadioButton* btnM = nullptr;
  ui::CustomRadioButton* btnB = nullptr;
  ui::CustomRadioButton* btnI = nullptr;
  ui::CustomRadioButton* btnUnknown = nullptr;
  QPlainTextEdit* Note = nullptr;
  LinkControl* Links = nullptr;
  QLabel* RelativeKey = nullptr;
  ui::FramedRectangle* RoundRectangle2 = nullptr;
  QLineEdit* Relationship = nullptr;
  QLabel* SegmentCount = nullptr;
  QLabel* TotalcMs = nullptr;
  QLabel* LargestSegment = nullptr;
  QPlainTextEdit* Ethnicity = nullptr;
  NotesContainer* RelativeResearch = nullptr;
  // Panels 1 to 5
  AhnentafelContainer* AhnentafelPage = nullptr;
  ui::FramedRectangle* BoxFamilyCompare = nullptr;
  QPlainTextEdit* SurnameList = nullptr;
  ui::ListBox* CommonSurnameList = nullptr;
  ui::ListBox* ConnectionList = nullptr;
  QPlainTextEdit* Summary = nullptr;
  ui::FramedRectangle* BoxFamilyCompare1 = nullptr;
  QPlainTextEdit* FamilyLocations = nullptr;
  ui::ListBox* RelativeAncestorList = nullptr;
  MRCAControl* AssignMRCAs = nullptr;
  MergeContainer* MergeRelatives = nullptr;
  ICWContainer* ICWAnalysis = nullptr;

  // Filled by the family comparison panel's loader: the relative it was
  // filled for, and whether FamilyLocations then shows the full stored list.
  void MarkComparisonFilled(bool fullLocations);

  // ---- The family comparison panel (panel 2)
  QLabel* lblCommon = nullptr;
  void LoadFamilyComparisonPage();
  void LoadRelativeAncestors();
  void LoadCommonSurnames(bool paternal, bool maternal, const QString& familyGroup);
  bool SurnameList_KeyDown(const QString& key);  // true: consumed
  void SurnameList_KeyUp(const QString& key);
  // The striped rows and bold selection of the ancestor and surname lists.
  bool ComparisonList_CellBackgroundPaint(ui::ListBox* list, ui::CellGraphics& g, int row);
  bool ComparisonList_CellTextPaint(ui::ListBox* list, ui::CellGraphics& g, int row);
  bool CommonSurnameList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool CommonSurnameList_ContextualMenuAction(QAction* item);
  void CommonSurnameList_Change();
  void ConnectionList_Change();
  bool ConnectionList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ConnectionList_CellTextPaint(ui::CellGraphics& g, int row, int column);
  bool ConnectionList_CompareRows(int row1, int row2, int column, int& result);
  bool ConnectionList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool ConnectionList_ContextualMenuAction(QAction* item);
  void ConnectionList_DoubleClick();
  void RelativeAncestorList_DoubleClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildHeader();
  void BuildForm(QWidget* panel);
  void BuildFamilyComparison(QWidget* panel);
  void Connect();
  void PopupMenu(QWidget* control, const QPoint& global);
  RelativePageData::FormSnapshot Snapshot() const;
  RelativePageData::Side SelectedSide() const;
  void CheckSide(RelativePageData::Side side);
  QString P2RText(const QString& column) const;
  bool HasP2R() const { return P2R && !P2R->AfterLastRow(); }
  void RefreshRecord();
  void ApplySideSuggestion(bool fromReturn);
  void ConnectFamilyComparison();
  void ClearFamilyComparison();

  int filling_ = 0;               // code is filling the form
  bool ethnicityEdited_ = false;  // typed since the form was filled
  qint64 comparisonFilledFor_ = -1;
  bool locationsFull_ = false;
  bool saveOk_ = true;  // the last SaveRelative stored everything
  std::unique_ptr<SearchResults> results_;
  bool SaveRelativeNow();
};
