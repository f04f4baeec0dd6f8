#pragma once
// Default names of the relative status codes.

#include <QString>

namespace Vocabularies {
// Number of default status codes (0 to 15).
constexpr int DefaultStatusCount = 16;
// The default name of a status code, "None" for any other code.
QString DefaultStatusName(int code);
}  // namespace Vocabularies
