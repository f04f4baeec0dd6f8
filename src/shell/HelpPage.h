#pragma once
// The help page (page 0): the product's logo, name and donation button on
// the left, six panels of help text on the right. The Introduction panel
// links to the five tips panels; "Back" returns to it. The page names the
// panel on view in the main window's title and writes its hints into the
// status line, through the two signals.

#include <QLabel>
#include <QStackedWidget>

#include "pages/PageContainer.h"

class HelpLinkLabel;

class AboutPage : public PageContainer {
  Q_OBJECT

 public:
  static constexpr int kWidth = 1230;
  static constexpr int kHeight = 650;

  explicit AboutPage(QWidget* parent = nullptr);

  QStackedWidget* AboutTabs() const { return tabs_; }
  HelpLinkLabel* btnBack() const { return back_; }
  QLabel* btnDonate() const { return donate_; }
  // The five links of the Introduction panel, 1 to 5 (CustomLabelAction1-5).
  HelpLinkLabel* CustomLabelAction(int n) const;
  // The panel titles, 0 to 5.
  static QString PanelTitle(int panel);

  void AboutTabs_Change();
  void btnBack_MouseUp();
  void CustomLabelAction_MouseUp(int n);
  void btnDonate_MouseUp();

 Q_SIGNALS:
  void TitleChanged(const QString& title);
  // A hint, or the notice text when the pointer leaves.
  void StatusText(const QString& text);
  void OpenAddress(const QUrl& url);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPanel(int panel);
  QStackedWidget* tabs_ = nullptr;
  HelpLinkLabel* back_ = nullptr;
  QLabel* donate_ = nullptr;
  HelpLinkLabel* links_[5] = {};
};

// A label used as a link: its hint goes to the status line while the
// pointer is over it, it turns bold meanwhile, and a release after a press
// on it is a click.
class HelpLinkLabel : public QLabel {
  Q_OBJECT

 public:
  HelpLinkLabel(const QString& text, const QString& help, QWidget* parent);
  QString Help;

 Q_SIGNALS:
  void Clicked();
  void Hint(const QString& text);
  void Left();

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool pressed_ = false;
};
