#pragma once
// The "Add Relative Data" window: one relative typed in by profile, source,
// name and key, then its segments and shared matches one grid row at a
// time. Its controls keep their places when the window is resized.

#include <QDialog>

#include "model/ManualEntry.h"
#include "pages/PageContainer.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace ui {
class FramedRectangle;
class ListBox;
}  // namespace ui

class NewRelativeAdd : public PageWindow {
  Q_OBJECT

 public:
  explicit NewRelativeAdd(QWidget* parent = nullptr);

  qint64 pId = -1;
  qint64 rId = -1;
  qint64 rId4icw = -1;
  qint64 sc = -1;

  ui::FramedRectangle* Rectangle13 = nullptr;
  QLabel* ICWTitle6 = nullptr;
  QComboBox* ProfileList = nullptr;
  QComboBox* SourceList = nullptr;
  QPushButton* btnNew = nullptr;
  QLineEdit* RelativeName = nullptr;
  QLineEdit* RelativeKey = nullptr;
  QPushButton* btnSave = nullptr;
  QFrame* Separator2 = nullptr;
  QLabel* ICWTitle8 = nullptr;
  QLabel* ICWTitle2 = nullptr;
  ui::ListBox* AddSegListbox = nullptr;
  QLabel* ICWTitle4 = nullptr;
  QFrame* Separator3 = nullptr;
  QLabel* ICWTitle9 = nullptr;
  QLabel* ICWTitle5 = nullptr;
  ui::ListBox* AddICWListbox = nullptr;
  QLabel* ICWTitle7 = nullptr;
  QFrame* Separator1 = nullptr;
  QLabel* RelativeId = nullptr;
  QLabel* Status = nullptr;
  QPushButton* btnClose = nullptr;
  // The key field's context menu: "Capitalize Key".
  QMenu* KeyMenu = nullptr;

  void Event_Open() override;
  void Event_Close();
  void ProfileList_Change();
  void SourceList_Change();
  void btnNew_Action();
  void btnSave_Action();
  void SaveRelativeData();
  void GetRelative(qint64 profile);
  void SaveICWData();
  // The key field's context menu item.
  void RelativeKey_ContextualMenuAction(const QString& item);

  bool AddSegListbox_CellClick(int row, int column);
  bool AddICWListbox_CellClick(int row, int column);

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  ManualEntry::Form TakeForm() const;
  void ShowForm(const ManualEntry::Form& form);
  // A stored relative's name in RelativeName, as privacy mode shows it; the
  // form takes the stored name back while the field shows that text.
  void ShowStoredName(qint64 relativeId, const QString& name);
  QString FormName() const;
  QString storedName_, shownName_;
  void NewSegmentRow();
  void NewICWRow();
  void SetGrids(bool enabled);
  bool closed_ = false;
};

// Makes the main window's "Add Relative" open this window.
void RegisterNewRelativeAdd();
