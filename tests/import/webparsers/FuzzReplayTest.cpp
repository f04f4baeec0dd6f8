// Replays the kept fuzzing inputs of the pasted-page parsers (the findings
// of scripts/fuzz and a few pages cut short by hand).

#include <QDir>

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "import/webparsers/PasteInput.h"

using namespace webpaste_test;

TEST_F(WebPasteTest, KeptFuzzInputsEndWithAReport) {
  const QDir dir(QStringLiteral(TARNWICK_FIXTURES "/fuzz"));
  const QStringList files =
      dir.entryList({"paste-ancestry-*", "paste-23andme-*", "paste-ftdna-*", "paste-gedmatch-*", "paste-myheritage-*"},
                    QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const PasteInput in = ToPasteInput(f.readAll());
    WebPaste replay;
    replay.PasteProfile = App().Main().CurrentProfile();
    replay.SourceId = name.startsWith("paste-ancestry")     ? kAn
                      : name.startsWith("paste-ftdna")      ? 2
                      : name.startsWith("paste-gedmatch")   ? 3
                      : name.startsWith("paste-myheritage") ? 6
                                                            : k23;
    Db()->Begin();
    replay.Paste(in.DataType, in.Clip);
    // Whatever the input, an empty list was reported and saving is off.
    if (replay.ShownRows().empty()) {
      EXPECT_TRUE(replay.UpdateButtonsDisabled) << name.toStdString();
      EXPECT_FALSE(replay.ErrDisplayed) << name.toStdString();
    }
    if (in.DataType == 1) replay.UpdateRelatives();
    if (in.DataType == 2) replay.UpdateICWs();
    if (in.DataType == 3) replay.UpdateSegments();
    Db()->Rollback();
  }
}
