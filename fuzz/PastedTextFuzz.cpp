// Runs the pasted-text preparation (the common edits and the GEDmatch page
// reshaping) on each input; it touches no database.

#include <cstdint>

#include "PastedTextRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pasted_text_fuzz::RunPastedText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  return 0;
}
