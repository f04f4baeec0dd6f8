#pragma once
// The help page (page 0): the product's logo, name and donation button on
// the left, six panels of help text on the right. The Introduction panel
// links to the five tips panels; "Back" returns to it. The page names the
// panel on view in the main window's title (TitleChanged); its links write
// their hints into the status line themselves.

#include <QLabel>
#include <QStackedWidget>

#include "pages/PageContainer.h"

namespace ui {
class CustomLabelAction;
class ResizeMyControls;
}  // namespace ui

class AboutPage : public PageContainer {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1230;
  static constexpr int kHeight = 650;

  explicit AboutPage(QWidget* parent = nullptr);

  QStackedWidget* AboutTabs() const { return tabs_; }
  ui::CustomLabelAction* btnBack() const { return back_; }
  QLabel* btnDonate() const { return donate_; }
  // The five links of the Introduction panel, 1 to 5 (CustomLabelAction1-5).
  ui::CustomLabelAction* CustomLabelAction(int n) const;
  // The panel titles, 0 to 5.
  static QString PanelTitle(int panel);

  void AboutTabs_Change();
  void btnBack_MouseUp();
  void CustomLabelAction_MouseUp(int n);
  void btnDonate_MouseUp();

 Q_SIGNALS:
  void TitleChanged(const QString& title);
  // The donation button's hint, or the notice text when the pointer leaves.
  void StatusText(const QString& text);
  void OpenAddress(const QUrl& url);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPanel(int panel);
  QStackedWidget* tabs_ = nullptr;
  ui::CustomLabelAction* back_ = nullptr;
  QLabel* donate_ = nullptr;
  ui::CustomLabelAction* links_[5] = {};
};
