#pragma once
// What the relative list's menu, its bulk runs and its view fills share:
// the caption test, the source box's tag, the wait cursor and the slices of
// a selection a bulk action's chunks take.

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <vector>

#include "core/App.h"

namespace RelativeListMenuSupport {

inline bool Is(const QString& caption, const char* text) {
  return caption.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
}

inline qint64 TagOf(const QComboBox* box) {
  const QVariant v = box->currentIndex() >= 0 ? box->currentData() : QVariant();
  return v.isValid() ? v.toLongLong() : -1;
}

inline void SetCursor(bool wait) { App().Main().SetWaitCursor(wait); }

// The items [at, at + n) of a selection, for one chunk of a bulk action.
template <typename T>
std::vector<T> Part(const std::vector<T>& all, size_t at, size_t n) {
  return std::vector<T>(all.begin() + static_cast<std::ptrdiff_t>(at),
                        all.begin() + static_cast<std::ptrdiff_t>(at + n));
}

template <typename T>
void Append(std::vector<T>& to, const std::vector<T>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace RelativeListMenuSupport
