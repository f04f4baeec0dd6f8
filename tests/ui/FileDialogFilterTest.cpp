// The program's file filters as a platform's own file dialog reads them:
// the patterns in the brackets, matched with the case as it stands (Qt's own
// dialog ignores case; the desktop's native one does not). Downloads named
// in either case are listed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/App.h"

namespace {

QStringList Listed(const QString& folder, const QString& filter) {
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\(([^)]*)\\)$")).match(filter);
  EXPECT_TRUE(m.hasMatch()) << filter.toStdString();
  const QStringList patterns = m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return QDir(folder).entryList(patterns, QDir::Files | QDir::CaseSensitive, QDir::Name);
}

TEST(FileDialogFilterTest, EveryFileTypeListsItsExtensionInEitherCase) {
  Application& app = App();
  app.InitializeApp();
  for (const FileType* type : {&app.gedcomType, &app.csvType, &app.textType, &app.dbType, &app.dbDecrypted}) {
    SCOPED_TRACE(type->Filter().toStdString());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lower = "family." + type->Extension.toLower();
    const QString upper = "MATCHES." + type->Extension.toUpper();
    for (const QString& name : {lower, upper, QStringLiteral("notes.zzz")}) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Listed(dir.path(), type->Filter()), (QStringList{upper, lower}));
  }
}

}  // namespace
