/*
 * Fits text to boxes of fixed size, places controls at page coordinates and keeps the main
 * window's status line. The fitting loops share one scheme: measure the text, step the font down
 * half a point, and stop once it fits or the size is no longer above 6. Labels and captions are
 * fitted once per call, while a combo box gets a PopupFit object that refits it by itself.
 * AddLabel and AddSeparator go through Add, which calls Place, so the parent has to be in position
 * before they run.
 */
#include "ui/Look.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "core/App.h"
#include "core/Database.h"
#include "core/Version.h"

namespace ui {

void FillWithPageBackground(QWidget* widget) {
  // Without auto-fill a plain child widget lets its parent show through, and the Window colour set
  // below would not be painted.
  widget->setAutoFillBackground(true);
  QPalette pal = widget->palette();
  pal.setColor(QPalette::Window, kPageBackground);
  widget->setPalette(pal);
}

QString DefaultStatusText() {
  // Work beside the window keeps its line until it ends: the file commands'
  // refusal asks the user to wait for that line to go.
  const QString beside = App().BesideWorkStatus();
  return beside.isEmpty() ? Version::LegalNotice() : beside;
}

void RestoreStatus() { App().Main().SetStatus(DefaultStatusText()); }

void StatusNote::Say(const QString& text) {
  // Recorded even when the line already shows the same text, so a later TakeBack treats that text
  // as this note's own.
  said_ = text;
  if (App().Main().StatusText() != text) App().Main().SetStatus(text);
}

void StatusNote::TakeBack() {
  // An empty said_ means there is nothing to take back; without that test an empty status line
  // would match it and be overwritten.
  if (!said_.isEmpty() && App().Main().StatusText() == said_) RestoreStatus();
  said_.clear();
}

void ShowUpdateNote(const QString& lead) {
  Application& app = App();
  const QString note =
      lead + QFileInfo(app.Project().Path()).fileName() + QStringLiteral(" is updated for this version…");
  if (app.Main().StatusText() != note) app.Main().SetStatus(note);
}

qreal SystemPointSize() {
  const QFont f = QApplication::font();
  // A font sized in pixels reports a point size of -1, so 9 points stand in for it.
  return f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
}

void FitTextToBox(QLabel& label, QFont full) {
  const QRect box = label.contentsRect();
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  auto fits = [&] {
    // The height of 10000 lets the text grow downwards freely: wrapped lines are laid out at the
    // box's width and their total height is then compared with the box. The width test catches an
    // unwrapped line or a single word that is too long.
    const QRect need = QFontMetrics(full).boundingRect(QRect(0, 0, box.width(), 10000), flags, label.text());
    return need.height() <= box.height() && need.width() <= box.width();
  };
  while (!fits() && full.pointSizeF() > 6) full.setPointSizeF(full.pointSizeF() - 0.5);
  // From 10 points the sizes tried are 10, 9.5, 9 and so on down to 6, which is taken whether or
  // not the text fits. A full size of 6.25 can still drop once, to 5.75.
  label.setFont(full);
}

int CaptionRoom(const QAbstractButton& button) {
  QStyleOptionButton opt;
  opt.initFrom(&button);
  opt.text = button.text();
  // Any button that is not a QCheckBox is measured as a radio button.
  const bool check = qobject_cast<const QCheckBox*>(&button) != nullptr;
  return button.style()
      ->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, &button)
      .width();
}

int CaptionNeed(const QAbstractButton& button, const QFont& font) {
  const QFontMetrics m(font);
  return std::max(m.horizontalAdvance(button.text()), m.boundingRect(button.text()).width());
}

void FitCaptionToBox(QAbstractButton& button) {
  // Starts from the button's present font, so another call can shrink the caption further but
  // never restores a size given up earlier.
  QFont f = button.font();
  const int room = CaptionRoom(button);
  while (CaptionNeed(button, f) > room && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.5);
  button.setFont(f);
}

int PopupTextRoom(const QComboBox& popup) {
  QStyleOptionComboBox opt;
  opt.initFrom(&popup);
  opt.editable = popup.isEditable();
  opt.frame = popup.hasFrame();
  opt.subControls = QStyle::SC_All;
  // The style draws the chosen text one pixel in from each side of the field.
  return popup.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &popup).width() - 2;
}

namespace {
// Refits the box whenever its text, size or font changes; a font set from
// outside (the window-resizing helper's) becomes the size to step down from.
class PopupFit : public QObject {
 public:
  // The combo box is the QObject parent and deletes this object with itself, so no caller has to
  // keep or free it.
  explicit PopupFit(QComboBox& popup) : QObject(&popup), popup_(popup), full_(popup.font()) {
    // The list gets a font of its own so that it does not inherit the reduced one Fit sets on the
    // box.
    popup.view()->setFont(full_);
    connect(&popup, &QComboBox::currentTextChanged, this, &PopupFit::Fit);
    popup.installEventFilter(this);
    Fit();
  }

  bool eventFilter(QObject*, QEvent* e) override {
    // setFont in Fit raises FontChange while it runs. Without the fitting_ test the reduced font
    // would be stored as full_, and the box could never grow back.
    if (e->type() == QEvent::FontChange && !fitting_) {
      full_ = popup_.font();
      popup_.view()->setFont(full_);
      Fit();
    } else if (e->type() == QEvent::Resize) {
      Fit();
    }
    return false;
  }

 private:
  void Fit() {
    // Each fit starts again from full_, not from the font now shown: a box reduced from 10 to 8
    // points for a long row returns to 10 when a short row is chosen.
    QFont f = full_;
    const QString text = popup_.currentText();
    const int room = PopupTextRoom(popup_);
    auto need = [&] {
      const QFontMetrics m(f);
      return std::max(m.horizontalAdvance(text), m.boundingRect(text).width());
    };
    while (need() > room && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f == popup_.font()) return;
    fitting_ = true;
    popup_.setFont(f);
    fitting_ = false;
  }

  QComboBox& popup_;
  QFont full_;
  bool fitting_ = false;
};
}  // namespace

// One call per box is enough, since the object follows later changes itself; another call would
// add a second one beside it.
void KeepPopupTextWhole(QComboBox& popup) { new PopupFit(popup); }

void KeepPopupTextsWhole(QWidget& page) {
  for (QComboBox* popup : page.findChildren<QComboBox*>())
    if (!popup->isEditable()) KeepPopupTextWhole(*popup);
}

QFont SystemFont(bool bold, bool italic, bool underline, const QString& family) {
  QFont f(family);
  f.setPointSizeF(SystemPointSize());
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

void Place(QWidget* control, QWidget* page, const QRect& pageRect) {
  QWidget* parent = control->parentWidget();
  QPoint origin(0, 0);
  // Turns page coordinates into the parent's: for a parent at (100, 50) in the page, a control
  // wanted at (120, 80) is set to (20, 30). When the parent is the page itself, or lies outside
  // it, the rectangle is used unchanged.
  if (parent && page && parent != page && page->isAncestorOf(parent)) origin = parent->mapTo(page, QPoint(0, 0));
  control->setGeometry(pageRect.translated(-origin));
}

void ApplyLook(QWidget* w, const TextLook& look) {
  w->setFont(SystemFont(look.bold, look.italic, look.underline, look.family));
  QPalette pal = w->palette();
  // The live groups only: a disabled control keeps the style's greyed text.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    // Both roles are set because labels draw with WindowText, while edit fields and lists draw
    // with Text.
    pal.setColor(group, QPalette::WindowText, look.color);
    pal.setColor(group, QPalette::Text, look.color);
  }
  w->setPalette(pal);
}

QLabel* AddLabel(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect, const QString& text,
                 const TextLook& look) {
  auto* label = Add<QLabel>(parent, page, name, pageRect, text);
  // Keeps Qt from detecting markup, so a text with angle brackets is shown as written.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(look.align);
  label->setWordWrap(look.wrap);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAutoFillBackground(false);
  ApplyLook(label, look);
  return label;
}

QFrame* AddSeparator(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect) {
  auto* line = Add<QFrame>(parent, page, name, pageRect);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

void SetTabOrder(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* w : controls) {
    // Null entries are passed over without breaking the chain: a, null, c links a to c.
    if (previous && w) QWidget::setTabOrder(previous, w);
    if (w) previous = w;
  }
}

}  // namespace ui
