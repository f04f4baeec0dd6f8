#include "ui/ModalFocus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

#include "core/App.h"
#include "core/MainHooks.h"

namespace ui {

QWidget* DialogOwner() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible()) return modal;
  return qobject_cast<QWidget*>(App().Main().Window());
}

ModalFocus::ModalFocus(QWidget* mainWindow, std::function<QWidget*()> pageShown)
    : main_(mainWindow), pageShown_(std::move(pageShown)) {
  qApp->installEventFilter(this);
}

ModalFocus::~ModalFocus() {
  if (qApp) qApp->removeEventFilter(this);
}

void ModalFocus::ReturnToMainWindow() {
  if (main_) ReturnLater(main_, main_->focusWidget());
}

bool ModalFocus::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous() || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  if (!window->isWindow() || !window->isModal() || window == main_) return false;
  auto at = std::find_if(opened_.begin(), opened_.end(), [window](const Opened& o) { return o.window == window; });
  if (type == QEvent::Show) {
    if (at != opened_.end()) return false;
    // The window that had the keyboard; while one closed a moment ago is
    // not yet active again, the one it returns to.
    QWidget* under = QApplication::activeWindow();
    if (!under || under == window || !under->isVisible())
      under = !opened_.empty() && opened_.back().window ? opened_.back().window.data() : main_.data();
    opened_.push_back({window, under, under ? under->focusWidget() : nullptr});
  } else if (at != opened_.end()) {
    const Opened closed = *at;
    opened_.erase(at);
    ReturnLater(closed.under, closed.focus);
  }
  opened_.erase(std::remove_if(opened_.begin(), opened_.end(), [](const Opened& o) { return !o.window; }),
                opened_.end());
  return false;
}

// After the closing window's loop has returned: the code that opened it
// may show the main window again, open the next box or switch the page.
void ModalFocus::ReturnLater(QPointer<QWidget> under, QPointer<QWidget> focus) {
  QPointer<QWidget> focusAtClose = under ? under->focusWidget() : nullptr;
  QTimer::singleShot(0, this, [this, under, focus, focusAtClose] { Return(under, focus, focusAtClose); });
}

void ModalFocus::Return(QWidget* under, QWidget* focus, QWidget* focusAtClose) {
  QWidget* target = under && under->isVisible() ? under : nullptr;
  if (!target && main_ && main_->isVisible()) target = main_;
  if (!target) return;
  // A window still open above it gets the keyboard when it closes itself.
  QWidget* modal = QApplication::activeModalWidget();
  if ((modal && modal != target) || QApplication::activePopupWidget()) return;
  target->activateWindow();
  const auto usable = [target](QWidget* w) { return w && w->window() == target && w->isVisible() && w->isEnabled(); };
  QWidget* current = target->focusWidget();
  // A control the code focused after the window closed keeps the focus.
  if (current != focusAtClose && usable(current)) return;
  if (usable(focus)) {
    focus->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  if (usable(current) || target != main_ || !pageShown_) return;
  QWidget* page = pageShown_();
  if (!page || !page->isVisible()) {
    target->setFocus(Qt::ActiveWindowFocusReason);
    return;
  }
  // The page's first control that takes the focus, or the page itself.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (!page->isAncestorOf(w)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && usable(w)) {
      w->setFocus(Qt::ActiveWindowFocusReason);
      return;
    }
  }
  page->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace ui
