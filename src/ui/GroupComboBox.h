#pragma once
// A combo box as the group loader sees it, so GroupMethods::LoadGroups can
// fill the group pop-ups of the relative page and the relative list.

#include <QComboBox>

#include "model/GroupMethods.h"

namespace ui {

class GroupComboBox : public GroupMethods::GroupPopup {
 public:
  explicit GroupComboBox(QComboBox* box) : box_(box) {}
  QString Name() const override { return box_->objectName(); }
  int RowCount() const override { return box_->count(); }
  void RemoveAllRows() override { box_->clear(); }
  void AddRow(const QString& text) override { box_->addItem(text); }
  void RemoveRow(int row) override { box_->removeItem(row); }
  void SetListIndex(int row) override { box_->setCurrentIndex(row); }

 private:
  QComboBox* box_;
};

// Fills the box through GroupMethods::LoadGroups with the groups of profile;
// the box's object name chooses what it lists ("FamilyGroup": family
// groups, else segment groups).
inline void LoadGroups(QComboBox* box, const std::shared_ptr<Profile>& profile) {
  GroupComboBox popup(box);
  GroupMethods::LoadGroups(profile, popup);
}

}  // namespace ui
