// Reads each input as a stored document, writes it and reads it again: the
// reader must never crash or hang, and what it wrote must read back to the
// same text.

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

#include "RtfRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
  if (!rtf_fuzz::RunRtf(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) abort();
  return 0;
}
