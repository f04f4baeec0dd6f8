#pragma once
// One run of the GEDCOM reader over arbitrary bytes, as the fuzzer and the
// replay of its findings drive it: load, then Load Ancestors for a person
// the input chooses, into the profile's own relative, rolled back.

#include <QByteArray>
#include <memory>

class Profile;

namespace gedcom {
void RunHostileInput(const std::shared_ptr<Profile>& profile, const QByteArray& input);
}
