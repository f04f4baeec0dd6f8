#pragma once
// One run of the pasted-list parser and of the pedigree-page conversion
// over arbitrary bytes, as the fuzzer and the replay of its findings drive
// them. The first byte of a paste chooses the starting entry.

#include <QByteArray>

namespace pasted {
void RunHostilePaste(const QByteArray& input);
void RunHostileOne2Tree(const QByteArray& input);
}  // namespace pasted
