#pragma once
// One run of the GEDCOM reader over arbitrary bytes, as the fuzzer and the
// replay of its findings drive it: load, then Load Ancestors for a person
// the input chooses, into the current profile's own relative, rolled back.

#include <QByteArray>

namespace gedcom {
void RunHostileInput(const QByteArray& input);
}
