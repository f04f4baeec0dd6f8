#include "core/SortedLists.h"

#include <algorithm>

namespace StringFunctions {

QStringList& ToSortedList(QStringList& list) {
  if (list.isEmpty()) return list;
  for (qsizetype i = list.size() - 1; i >= 0; --i) {
    list[i] = list[i].trimmed();
    if (list[i].isEmpty()) list.removeAt(i);
  }
  const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  // A list sorted once is often sorted again; checking costs no copy. A
  // short list (a relative's few surnames or addresses) is sorted in place by
  // insertion, after its equals, instead of through a buffer of its own.
  if (!std::is_sorted(list.begin(), list.end(), less)) {
    if (list.size() <= 16) {
      for (auto it = list.begin(); it != list.end(); ++it)
        std::rotate(std::upper_bound(list.begin(), it, *it, less), it, it + 1);
    } else {
      std::stable_sort(list.begin(), list.end(), less);
    }
  }
  for (qsizetype i = list.size() - 1; i >= 1; --i) {
    if (list[i].compare(list[i - 1], Qt::CaseInsensitive) == 0) list.removeAt(i);
  }
  return list;
}

QStringList ToSortedList(const QString& text, const QString& separator) {
  QStringList list = text.split(separator);
  ToSortedList(list);
  return list;
}

QString ToSortedListString(const QString& text, const QString& separator) {
  return ToSortedList(text, separator).join(QLatin1Char(';'));
}

QList<qint64> ToSortedIntegerList(QList<qint64> list) {
  QList<qint64> result;
  if (list.isEmpty()) return result;
  std::sort(list.begin(), list.end());
  result.append(list.first());
  for (qsizetype i = 1; i < list.size(); ++i) {
    if (list[i] != list[i - 1]) result.append(list[i]);
  }
  return result;
}

}  // namespace StringFunctions
