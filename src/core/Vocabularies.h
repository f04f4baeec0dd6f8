#pragma once
// Default names of the relative status codes.

#include <QString>

namespace Vocabularies {
// Number of default status codes (0 to 15).
constexpr int DefaultStatusCount = 16;
// Highest status code read into the name array; a row beyond it is ignored,
// so one odd row cannot make the array too large to allocate.
constexpr int MaxStatusCode = 65535;
// The default name of a status code, "None" for any other code.
QString DefaultStatusName(int code);
}  // namespace Vocabularies
