/*
 * Declares a page window whose controls are plain public pointers, null until the constructor
 * builds them. Opening it loads the check boxes from the stored options, and the search button
 * hands over the scan and then closes the window.
 */
#pragma once
// The advanced search window: up to thirteen criteria, all or any of which
// a relative must meet.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <array>

#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"

class AdvanceSearch : public PageWindow {
  Q_OBJECT

 public:
  explicit AdvanceSearch(QWidget* parent = nullptr);

  void Event_Open() override;
  // Stores the options and passes the scan to the page host but leaves the window open;
  // btnSearch_MouseUp() adds the closing.
  void LoadSearchResults();
  void btnSearch_MouseUp();
  // The thirteen fields in the order they are evaluated.
  std::array<QLineEdit*, 13> Criteria() const;

  ui::FramedRectangle* Rectangle2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label14 = nullptr;
  ui::CustomCheckBox* CurrentProfile = nullptr;
  ui::CustomCheckBox* hasSegments = nullptr;
  ui::CustomRadioButton* btnAll = nullptr;
  ui::CustomRadioButton* btnAny = nullptr;
  ui::CustomButton* btnSearch = nullptr;
  ui::CustomButton* btnClose = nullptr;
  // The constructor fills these thirteen through a table of their addresses, so a new field needs
  // a place there and in Criteria().
  QLineEdit* NameList = nullptr;
  QLineEdit* EmailList = nullptr;
  QLineEdit* SurnameList = nullptr;
  QLineEdit* MatchKeyList = nullptr;
  QLineEdit* ContactList = nullptr;
  QLineEdit* MRCANotesList = nullptr;
  QLineEdit* ResearchNotesList = nullptr;
  QLineEdit* FamilyLocationList = nullptr;
  QLineEdit* GroupNameList = nullptr;
  QLineEdit* MaternalHaploList = nullptr;
  QLineEdit* PaternalHaploList = nullptr;
  QLineEdit* AhnentafelName = nullptr;
  QLineEdit* AhnentafelLocation = nullptr;

 protected:
  void FitToSize() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};
