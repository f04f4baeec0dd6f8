#pragma once
// Storage of one false-positive region record.

#include "core/FalsePositive.h"

namespace FalsePositiveMethods {
// Adds the region as a FalsePositiveSegments row (positions in megabases);
// a database error is reported as "FalsePositive Add". The record's Id is
// not changed. False when nothing was added.
bool AddToDatabase(const FalsePositive& region);
}  // namespace FalsePositiveMethods
