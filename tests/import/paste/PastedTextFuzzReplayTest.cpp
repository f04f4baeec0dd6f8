// Replays the kept inputs of the pasted-text fuzzer (findings of scripts/fuzz
// and a few hostile pastes made by hand) through its entry function.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../../../fuzz/PastedTextRun.h"

namespace {

TEST(PastedTextFuzzReplay, KeptInputsEndQuietly) {
  const QDir dir(QStringLiteral(TARNWICK_FIXTURES "/fuzz/fuzz_pasted_text"));
  int count = 0;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    SCOPED_TRACE(name.toStdString());
    pasted_text_fuzz::RunPastedText(f.readAll());
    ++count;
  }
  EXPECT_GE(count, 4);
  // An empty paste behind every source byte.
  for (char kind = 0; kind < 6; ++kind) pasted_text_fuzz::RunPastedText(QByteArray(1, kind));
}

}  // namespace
