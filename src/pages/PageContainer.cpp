/*
 * Turns show and resize events into the two lifecycle steps a page can override. The first show
 * either runs Event_Open or only records the design size, and resizes reach Event_Resized once the
 * stored options let them through. The opened flag joins both paths.
 */
#include "pages/PageContainer.h"

#include <QResizeEvent>
#include <QShowEvent>

#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "ui/ResizeMyControls.h"

template <class Base>
PageLifecycle<Base>::PageLifecycle(QWidget* parent, PageLifecycleOptions options, Qt::WindowFlags flags)
    : Base(parent, flags), resize_(new ui::ResizeMyControls(this)), options_(options) {}

template <class Base>
QObject* PageLifecycle<Base>::Owner() {
  return App().Main().Window();
}

template <class Base>
const std::shared_ptr<Profile>& PageLifecycle<Base>::Current() {
  return App().Main().CurrentProfile();
}

template <class Base>
qint64 PageLifecycle<Base>::CurrentProfileId() {
  const std::shared_ptr<Profile>& p = Current();
  return p ? p->Id : -1;
}

template <class Base>
void PageLifecycle<Base>::RecordDesignSize() {
  if (!options_.design.isEmpty()) resize_->Init(this, options_.design.width(), options_.design.height());
}

template <class Base>
void PageLifecycle<Base>::Event_Open() {
  RecordDesignSize();
}

template <class Base>
void PageLifecycle<Base>::Event_Resized() {
  resize_->SizAll(this);
}

template <class Base>
void PageLifecycle<Base>::showEvent(QShowEvent* e) {
  if (options_.openAfterShow) Base::showEvent(e);
  if (!opened_) {
    // Set before the form opens, so a show or resize that opening itself causes finds the form
    // open and does not open it again.
    opened_ = true;
    if (options_.openedByConstructor) RecordDesignSize();
    else Event_Open();
  }
  if (!options_.openAfterShow) Base::showEvent(e);
}

template <class Base>
void PageLifecycle<Base>::resizeEvent(QResizeEvent* e) {
  Base::resizeEvent(e);
  FitToSize();
  if (!opened_ && !options_.relayoutBeforeOpen) return;
  // An invalid old size counts as no change, so only a step between two known, different sizes
  // goes on.
  if (options_.relayoutOnSizeChangeOnly && (!e->oldSize().isValid() || e->oldSize() == e->size())) return;
  Event_Resized();
}

// The member bodies live in this file, so a further base class needs its own line here to link.
template class PageLifecycle<QWidget>;
template class PageLifecycle<QDialog>;
