#pragma once
// The search window: relatives whose chosen field holds a text, left in the
// main window's search results for the page shown to list.

#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include "pages/PageContainer.h"
#include "ui/CustomControls.h"

class SearchRelatives : public PageWindow {
  Q_OBJECT

 public:
  explicit SearchRelatives(QWidget* parent = nullptr);

  // The pop-up's rows and the field each searches.
  static const QStringList& SearchTypes();
  static QString FieldOf(int row);

  void SearchForIt();

  // Shared with the other search windows. The Return key is swallowed when
  // pressed and acted on when released.
  static bool SearchText_KeyDown(int key);
  // A search box writes its state into its option at once.
  static void CheckBoxAction(ui::CustomCheckBox* box);

  void Event_Open() override;
  void btnSearchType_Open();
  void btnSearchType_Change();
  void SearchText_KeyUp(const QString& key, bool isReturn);

  QLabel* Label1 = nullptr;
  QLabel* Label14 = nullptr;
  QComboBox* btnSearchType = nullptr;
  ui::CustomTextField* SearchText = nullptr;
  ui::CustomCheckBox* CurrentProfile = nullptr;
  ui::CustomCheckBox* hasSegments = nullptr;
  ui::CustomButton* btnSearch = nullptr;
  ui::CustomButton* btnClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

namespace SearchWindowLook {
// A fixed-size modal window in the search windows' colour and font.
void Setup(QDialog* window, const QString& title, int width, int height, bool resizable);
}  // namespace SearchWindowLook
