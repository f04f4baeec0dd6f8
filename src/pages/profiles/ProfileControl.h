#pragma once
// The profiles page: the list of testing profiles in display order, the form
// that adds or edits one profile and its kit keys, and the profile's import
// history. Page 1 of the main window's page panel.

#include <functional>

#include "pages/PageContainer.h"

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QPlainTextEdit;

namespace ui {
class FramedRectangle;
class ListBox;
class CellGraphics;
class ResizeMyControls;
class CustomTextField;
class CustomCheckBox;
class CustomButton;
}  // namespace ui

class ImportListControl;

class ProfileControl : public PageContainer {
  Q_OBJECT
 public:
  explicit ProfileControl(QWidget* parent = nullptr);

  // The profile in the form (-1 while a new one is entered) and its own
  // relative (-1 while it has none).
  qint64 ProfileId = -1;
  qint64 RelativeId = -1;

  // What the main window supplies: showing page 3, the relative page, with
  // the given relative on it ("Go to Profile Relative").
  std::function<void(qint64 relativeId)> GoToRelative;

  // ---- Controls
  QWidget* PagePanel1() const { return pagePanel1_; }
  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  ui::FramedRectangle* Rectangle2() const { return rectangle2_; }
  ui::FramedRectangle* Rectangle3() const { return rectangle3_; }
  ui::FramedRectangle* EditProfileBox() const { return editProfileBox_; }
  QLabel* Label13() const { return label13_; }
  QLabel* Desc1() const { return desc1_; }
  QLabel* lblProfile() const { return lblProfile_; }
  QLabel* RelativeKey() const { return relativeKey_; }
  QLabel* Desc() const { return desc_; }
  ui::ListBox* ProfileListbox() const { return profileListbox_; }
  ui::ListBox* ProfileKeyList() const { return profileKeyList_; }
  ui::CustomTextField* ProfileName() const { return profileName_; }
  ui::CustomTextField* Initials() const { return initials_; }
  ui::CustomTextField* ProfileKey() const { return profileKey_; }
  QPlainTextEdit* pComments() const { return pComments_; }
  ui::CustomCheckBox* ExistingOnly() const { return existingOnly_; }
  QComboBox* SourceList() const { return sourceList_; }
  ui::CustomButton* btnSave() const { return btnSave_; }
  ImportListControl* ImportList() const { return importList_; }

  // ---- Event handlers
  bool ProfileListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ProfileListbox_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);
  bool ProfileListbox_ContextualMenuAction(QAction* item);
  // A menu item by its caption.
  void ProfileListCommand(const QString& text);
  bool ProfileListbox_ConstructContextualMenu(QMenu& base, int x, int y);
  void ProfileListbox_Change();
  void ProfileListbox_DoubleClick();
  void pComments_GotFocus();
  void Initials_GotFocus();
  void ProfileName_GotFocus();
  void ProfileName_TextChange();
  void SourceList_Change();
  void btnSave_MouseUp(int x, int y);
  void ProfileKey_GotFocus();
  bool ProfileKeyList_CellBackgroundPaint(ui::CellGraphics& g, int row, int column);
  bool ProfileKeyList_ContextualMenuAction(QAction* item);
  void RemoveKey(qint64 key);
  bool ProfileKeyList_ConstructContextualMenu(QMenu& base, int x, int y);
  bool ProfileKeyList_CellTextPaint(ui::CellGraphics& g, int row, int column, int x, int y);

  // ---- Methods
  void AddMatchKeys(qint64 relativeId, int source, const QString& key);
  void ClearForm();
  void DeleteProfile();
  void LinkProfileSegments();
  void LoadProfile();
  void LoadProfileKeys();
  void LoadProfileList();
  void MoveProfile(int position);
  void OnPageChange() override;
  bool SaveKey();
  void SaveProfile();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void AddProfile();
  // The name to store: the real one while privacy mode shows a stand-in.
  QString NameToStore() const;

  QWidget* pagePanel1_;
  ui::FramedRectangle* rectangle1_;
  QLabel* label13_;
  QLabel* desc1_;
  ui::ListBox* profileListbox_;
  ui::FramedRectangle* editProfileBox_;
  ui::FramedRectangle* rectangle3_;
  QLabel* lblProfile_;
  QLabel* relativeKey_;
  QLabel* label16_;
  QLabel* label17_;
  ui::CustomTextField* profileName_;
  ui::CustomTextField* initials_;
  QLabel* label14_;
  QPlainTextEdit* pComments_;
  ui::CustomCheckBox* existingOnly_;
  QLabel* label15_;
  QLabel* desc_;
  ui::ListBox* profileKeyList_;
  QComboBox* sourceList_;
  ui::CustomTextField* profileKey_;
  ui::CustomButton* btnSave_;
  ui::FramedRectangle* rectangle2_;
  ImportListControl* importList_;
  // The loaded profile's stored name and the form privacy mode showed.
  qint64 loadedProfileId_ = -1;
  QString storedName_;
  QString shownName_;
};
