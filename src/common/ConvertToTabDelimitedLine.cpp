#include "common/ConvertToTabDelimitedLine.h"

namespace ImportLines {

QString ConvertToTabDelimitedLine(QStringView line) {
  QString out;
  out.reserve(line.size());
  qsizetype quotes = 0;  // quotes since the last field break; odd: inside
  const qsizetype n = line.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = line[i].unicode();
    switch (c) {
      case u'"':
        ++quotes;
        if (quotes % 2 == 0 && i + 1 < n && line[i + 1] == u'"') out.append(QLatin1Char('"'));
        break;
      case u',':
        if (quotes % 2 == 0) {
          out.append(QLatin1Char('~'));
          quotes = 0;
        } else {
          out.append(QLatin1Char(','));
        }
        break;
      case u'\r':
      case u'\n':
        if (quotes % 2 == 1) {
          out.append(QChar(c));
          break;
        }
        out.remove(QLatin1Char('"'));
        if (!out.isEmpty()) return out;
        quotes = 0;
        break;
      default:
        out.append(QChar(c));
    }
  }
  return out;
}

}  // namespace ImportLines
