#pragma once
// A page of the main window's page panel, or a panel hosted on one, and the
// windows the pages open. They share one lifecycle: the first show opens the
// form (Event_Open), which records it with the window-resizing helper at its
// design size, and each resize lays it out again (Event_Resized). The main
// window prepares a page on view through OnPageChange and tells the pages
// about a new current profile through OnProfileChange.

#include <QDialog>
#include <QSize>
#include <QWidget>
#include <memory>

class Profile;
class QResizeEvent;
class QShowEvent;
namespace ui {
class ResizeMyControls;
}

// Where a form's lifecycle departs from the usual one: opened by its first
// show before the base class's show handling, laid out again on every resize
// once open.
struct PageLifecycleOptions {
  // The size the default Event_Open records the form at; empty: the form
  // records itself in its own Event_Open.
  QSize design = {};
  // The constructor runs Event_Open; the first show only records the form
  // at its design size.
  bool openedByConstructor = false;
  // The first show opens the form after the base class's show handling.
  bool openAfterShow = false;
  // Resizes lay the form out before its first show too.
  bool relayoutBeforeOpen = false;
  // Only a resize that changes the size lays the form out.
  bool relayoutOnSizeChangeOnly = false;
};

template <class Base>
class PageLifecycle : public Base {
 public:
  explicit PageLifecycle(QWidget* parent = nullptr, PageLifecycleOptions options = {}, Qt::WindowFlags flags = {});

  // The window that owns messages and questions (may be null).
  static QObject* Owner();
  // The main window's current profile (null before one is chosen).
  static const std::shared_ptr<Profile>& Current();
  // Its id, -1 without one.
  static qint64 CurrentProfileId();

  ui::ResizeMyControls* ResizeMyControls1() const { return resize_; }
  // True once the first show has opened the form.
  bool IsOpen() const { return opened_; }

  // The first show: records the form at its design size.
  virtual void Event_Open();
  // A resize: scales the form's controls to its new size.
  virtual void Event_Resized();

 protected:
  // On every resize, open or not, before the layout: a background panel
  // that follows the form's size.
  virtual void FitToSize() {}
  void RecordDesignSize();

  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

  ui::ResizeMyControls* resize_;

 private:
  PageLifecycleOptions options_;
  bool opened_ = false;
};

extern template class PageLifecycle<QWidget>;
extern template class PageLifecycle<QDialog>;

class PageContainer : public PageLifecycle<QWidget> {
  Q_OBJECT

 public:
  explicit PageContainer(QWidget* parent = nullptr, PageLifecycleOptions options = {})
      : PageLifecycle<QWidget>(parent, options) {}
  virtual void OnPageChange() {}
  virtual void OnProfileChange() {}
};

// A window the pages open, with the pages' lifecycle.
using PageWindow = PageLifecycle<QDialog>;
