#pragma once
// Ancestor entries for benchmarks: a full ahnentafel of numbers 1 to count,
// named "Person<n> <Surname><k>", written in one transaction.

#include <QtGlobal>

void AddSyntheticAhnentafel(qint64 relativeId, int count);
