#pragma once
// The Copy/Paste Web Data page (page 17): the user pastes a testing
// company's page copied whole in the browser, sees the relatives or
// shared-match pairs it holds, and stores them. The page's state, parsers
// and savings live in WebPaste; the page shows its rows and runs its buttons.

#include <functional>

#include "core/Database.h"
#include "import/webparsers/WebPaste.h"
#include "pages/PageContainer.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace ui {
class CustomButton;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class CopyPasteWebData : public PageContainer {
  Q_OBJECT

 public:
  explicit CopyPasteWebData(QWidget* parent = nullptr);

  // The page state and what the parsers leave.
  WebPaste Data;

  // ---- What the main window supplies
  // Shows a relative on the relative page.
  std::function<void(qint64 relativeId)> OpenRelative;
  // The relative list page's list: emptied, then one row per row set.
  std::function<void()> ClearRelativeList;
  std::function<void(RowSetPtr row, bool flag)> AddRelativeListRow;
  // The clipboard value of a paste (tests script it).
  std::function<ClipboardData()> ReadClipboard;

  // ---- Controls
  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  QLabel* NotesTitle7() const { return notesTitle7_; }
  ui::ListBox* DataListBox() const { return dataListBox_; }
  ui::ListBox* SegmentListBox() const { return segmentListBox_; }
  QLabel* Label1() const { return label1_; }
  QComboBox* SourceList() const { return sourceList_; }
  QPlainTextEdit* WebData() const { return webData_; }
  QLabel* NotesTitle8() const { return notesTitle8_; }
  QLabel* NotesTitle9() const { return notesTitle9_; }
  QLabel* NotesTitle10() const { return notesTitle10_; }
  ui::CustomButton* PasteRelativeBtn() const { return pasteRelativeBtn_; }
  ui::CustomButton* PasteSegmentsBtn() const { return pasteSegmentsBtn_; }
  ui::CustomButton* PasteICWsBtn() const { return pasteICWsBtn_; }
  ui::CustomButton* UpdateRelativeBtn() const { return updateRelativeBtn_; }
  ui::CustomButton* UpdateSegmentsBtn() const { return updateSegmentsBtn_; }
  ui::CustomButton* UpdateICWsBtn() const { return updateICWsBtn_; }

  // ---- Handlers
  bool DataListBox_CompareRows(int row1, int row2, int column, int& result);
  void DataListBox_DoubleClick();
  bool DataListBox_ContextualMenuAction(QAction* item);
  bool DataListBox_ConstructContextualMenu(QMenu& base, int x, int y);
  bool SegmentListBox_CompareRows(int row1, int row2, int column, int& result);
  void SegmentListBox_DoubleClick();
  void SourceList_Change();
  void PasteRelativeBtn_MouseUp();
  void PasteSegmentsBtn_MouseUp();
  void PasteICWsBtn_MouseUp();
  void UpdateRelativeBtn_MouseUp();
  void UpdateSegmentsBtn_MouseUp();
  void UpdateICWsBtn_MouseUp();
  void Event_Open() override;

  // ---- Methods
  void AddSources();
  virtual void ClearList();
  void DisplayRelativeList();
  void ErrMsg(const QString& message, const QString& hint);
  void OnPageChange() override;
  void OnProfileChange() override;
  void SaveP2R(qint64 profileId, qint64 relativeId);
  // The parsers of one company each, on the clipboard as it is now; the
  // Paste buttons reach them through Data.Paste.
  void PasteFTData();
  void PasteGMData();
  void PasteMHData();
  QString GetMHProfileKey();
  // The two kits of a one-to-one heading stored, once the connection is not
  // lent; false when refused (a store that waits for the loan answers true).
  bool SaveGMKitRelatives(const QString& heading);

  // The first lines of the instructions of Label1, joined by CR LF.
  static QString Instructions();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Paste(int dataType);
  // Mirrors the rows, the copied text and the disabled buttons of Data.
  void ShowResults();
  static void FillList(ui::ListBox* list, const std::vector<PasteRow>& rows);
  void DisableUpdateButtons();
  // One Add/Update button: the save, then the button and its list.
  void Save(WebPaste::Saved (WebPaste::*save)(), ui::CustomButton* button, ui::ListBox* list);

  ui::FramedRectangle* rectangle1_;
  QLabel* notesTitle7_;
  ui::ListBox* dataListBox_;
  ui::ListBox* segmentListBox_;
  QLabel* label1_;
  QComboBox* sourceList_;
  QPlainTextEdit* webData_;
  QLabel* notesTitle8_;
  QLabel* notesTitle9_;
  QLabel* notesTitle10_;
  ui::CustomButton* pasteRelativeBtn_;
  ui::CustomButton* pasteSegmentsBtn_;
  ui::CustomButton* pasteICWsBtn_;
  ui::CustomButton* updateRelativeBtn_;
  ui::CustomButton* updateSegmentsBtn_;
  ui::CustomButton* updateICWsBtn_;
};
