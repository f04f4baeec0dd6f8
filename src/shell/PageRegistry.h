#pragma once
// The main window's pages, one of each kind, reached by name. They are built
// onto the page panel, which owns them, and placed on it in the order of Page.

#include <array>

#include "ui/Page.h"

class QStackedWidget;
class QWidget;

class PageRegistry {
 public:
  explicit PageRegistry(QStackedWidget* panel);
  PageRegistry(const PageRegistry&) = delete;
  PageRegistry& operator=(const PageRegistry&) = delete;

  QWidget* At(Page page) const { return pages_[static_cast<size_t>(PageNumber(page))]; }
  // The page of its kind; the caller names the class the page was built as.
  template <class T>
  T* Get(Page page) const {
    return static_cast<T*>(At(page));
  }

 private:
  std::array<QWidget*, kPageCount> pages_{};
};
