#include "common/ConvertToTabDelimitedLine.h"

#include <algorithm>

namespace ImportLines {

QString ConvertToTabDelimitedLine(QStringView line) {
  // No character gives more than one, so the result is written in place
  // into a buffer of the line's length.
  const qsizetype n = line.size();
  QString out(n, Qt::Uninitialized);
  char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
  char16_t* o = begin;
  const char16_t* in = line.utf16();
  qsizetype quotes = 0;  // quotes since the last field break; odd: inside
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = in[i];
    switch (c) {
      case u'"':
        ++quotes;
        if (quotes % 2 == 0 && i + 1 < n && in[i + 1] == u'"') *o++ = u'"';
        break;
      case u',':
        if (quotes % 2 == 0) {
          *o++ = u'~';
          quotes = 0;
        } else {
          *o++ = u',';
        }
        break;
      case u'\r':
      case u'\n':
        if (quotes % 2 == 1) {
          *o++ = c;
          break;
        }
        o = std::remove(begin, o, u'"');
        if (o != begin) {
          out.truncate(o - begin);
          return out;
        }
        quotes = 0;
        break;
      default: *o++ = c;
    }
  }
  out.truncate(o - begin);
  return out;
}

}  // namespace ImportLines
