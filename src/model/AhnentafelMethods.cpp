#include "model/AhnentafelMethods.h"

#include <QStringList>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"

namespace AhnentafelMethods {

QString FixSurname(const QString& surname) {
  QString s = StringFunctions::toAlpha(surname, QString());
  s = Utilities::RemoveDoubleSpaces(s).toLower();
  s.remove(QStringLiteral("unknown"));
  s.remove(QStringLiteral("private"));
  return Utilities::ToTitleCase(s);
}

QString ToStdSurname(const QString& surname) {
  const QString cleaned = FixSurname(surname);
  if (cleaned.isEmpty()) return cleaned;
  const auto it = App().MySurnames.constFind(cleaned);
  if (it != App().MySurnames.constEnd()) return it.value();
  return cleaned;
}

QString toHypenCaps(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  QStringList pieces = text.split(QLatin1Char('-'));
  for (QString& p : pieces) p = Utilities::ToTitleCase(p);
  return pieces.join(QLatin1Char('-'));
}

QString toCountry(const QString& part) {
  static const char* kPhrases[] = {"united states of america", "united states", "american colonies",
                                   "british colonial america", "colonial america", "america"};
  QString s = part.toLower().trimmed();
  for (const char* phrase : kPhrases) s.replace(QLatin1String(phrase), QLatin1String("USA"), Qt::CaseInsensitive);
  s = Utilities::ToTitleCase(s);
  s.replace(QLatin1String("Usa"), QLatin1String("USA"), Qt::CaseInsensitive);
  if (s.compare(QLatin1String("Eng"), Qt::CaseInsensitive) == 0) return QStringLiteral("England");
  return s;
}

QString toCounty(const QString& part) {
  static const char* kWords[] = {" township", " parish", " county", " co.", " co"};
  QString s = part.toLower().trimmed();
  for (const char* word : kWords) s.remove(QLatin1String(word), Qt::CaseInsensitive);
  return toHypenCaps(Utilities::ToTitleCase(s));
}

QString toState(const QString& part, bool force) {
  const QString s = part.trimmed();
  const Application& app = App();
  const bool format = force || (app.Options && app.Options->FormatStdLocation);
  if (format) {
    for (qsizetype i = 0; i < app.StateCodes.size() && i < app.StateNames.size(); ++i) {
      if (app.StateCodes[i].compare(s, Qt::CaseInsensitive) == 0) return app.StateNames[i];
    }
  }
  return toHypenCaps(Utilities::ToTitleCase(s));
}

QString toStdLocation(const QString& place, bool force) {
  QString s = place.trimmed();
  if (s.isEmpty()) return QString();
  s = Utilities::RemoveDoubleSpaces(StringFunctions::toAlpha(s, QStringLiteral(",-")));
  QStringList parts = s.split(QLatin1Char(','));
  for (qsizetype i = parts.size() - 1; i >= 0; --i) {
    parts[i] = Utilities::RemoveDoubleSpaces(parts[i]);
    if (parts[i].isEmpty()) parts.removeAt(i);
  }
  if (parts.isEmpty()) return QString();
  const Application& app = App();
  const bool format = force || (app.Options && app.Options->FormatStdLocation);
  if (format) {
    const QString last = parts.last();
    bool found = false;
    for (const QString& name : app.StateNames) {
      if (name.compare(last, Qt::CaseInsensitive) == 0) {
        parts.append(QStringLiteral("USA"));
        found = true;
        break;
      }
    }
    if (!found) {
      for (const QString& code : app.StateCodes) {
        if (code.compare(last, Qt::CaseInsensitive) == 0) {
          parts.last() = code;
          parts.append(QStringLiteral("USA"));
          break;
        }
      }
    }
  }
  const QString sep = QStringLiteral(", ");
  auto lastThree = [&](qsizetype from) {
    return toCounty(parts[from]) + sep + toState(parts[from + 1], format) + sep + toCountry(parts[from + 2]);
  };
  switch (parts.size()) {
    case 1:
      return toCountry(parts[0]);
    case 2:
      return toState(parts[0], format) + sep + toCountry(parts[1]);
    case 3:
      return lastThree(0);
    default:
      return toHypenCaps(parts[0]) + sep + lastThree(parts.size() - 3);
  }
}

QString toRegion(const QString& place) {
  if (place.trimmed().isEmpty()) return QString();
  QStringList parts = place.split(QLatin1Char(','));
  for (QString& p : parts) p = Utilities::RemoveDoubleSpaces(p);
  while (parts.size() > 3) parts.removeFirst();
  return parts.join(QStringLiteral(", "));
}

namespace {

QStringList CleanedEntries(const QString& text, const QString& extra) {
  QString s = text;
  s.replace(QLatin1Char(':'), QLatin1Char(';'));
  s.replace(QLatin1Char('\\'), QLatin1Char(';'));
  s.replace(QLatin1Char('/'), QLatin1Char(';'));
  s.replace(QLatin1String("\r\n"), QLatin1String(";"));
  s.replace(QLatin1Char('\r'), QLatin1Char(';'));
  s.replace(QLatin1Char('\n'), QLatin1Char(';'));
  s = Utilities::RemoveDoubleSpaces(s);
  s = StringFunctions::toAlpha(s, extra);
  return s.split(QLatin1Char(';'));
}

}  // namespace

QString ToEthnicity(const QString& text) {
  QStringList entries = CleanedEntries(text, QStringLiteral(";,_"));
  for (QString& e : entries) e = e.trimmed();
  return StringFunctions::ToSortedList(entries.join(QLatin1Char(';')), QStringLiteral(";")).join(QLatin1Char(';'));
}

QString ToFamilyLocations(const QString& text) {
  QStringList entries = CleanedEntries(text, QStringLiteral(";,_-"));
  for (QString& e : entries) e = toRegion(toStdLocation(e, false));
  return StringFunctions::ToSortedList(entries.join(QLatin1Char(';')), QStringLiteral(";")).join(QLatin1Char(';'));
}

}  // namespace AhnentafelMethods
