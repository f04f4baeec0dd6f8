#pragma once
// One fuzz input for the pasted-text preparation: a source choice byte, then
// the pasted text (UTF-8). Shared by the fuzz target and the replay test.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "import/paste/PastedText.h"

namespace pasted_text_fuzz {

// GEDmatch in two spellings (its pages are reshaped) and sources that only
// get the common edits.
inline const char* const kSources[] = {"GedMatch", "gedmatch", "FTDNA", "23andMe", "MyHeritage", "Ancestry"};

inline void RunPastedText(const QByteArray& input) {
  if (input.isEmpty()) return;
  const QString source =
      QString::fromLatin1(kSources[static_cast<uint8_t>(input[0]) % (sizeof(kSources) / sizeof(kSources[0]))]);
  const QString text = QString::fromUtf8(input.mid(1));
  const QStringList lines = PastedText::GedMatchPreProcessing(text, source);
  // An empty paste must never turn into lines to import.
  if (text.isEmpty() && !lines.isEmpty()) abort();
  // The kit step on its own, on the raw lines, reaches headings the common
  // edits would have reshaped first.
  QStringList raw = PastedText::NormaliseLineEnds(text).split(QLatin1Char('\r'));
  PastedText::ModGedMatch(raw);
}

}  // namespace pasted_text_fuzz
