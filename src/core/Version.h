#pragma once
// The program's version texts.

#include <QString>

namespace Version {
constexpr int kRelease = 2;
// "TNWK 2026r02": the release number written with two digits.
inline QString Footer() { return QStringLiteral("TNWK 2026r%1").arg(kRelease, 2, 10, QLatin1Char('0')); }
// The legal notice shown in the status line.
inline QString LegalNotice() { return QStringLiteral("Copyright 2026 Tarnwick. All rights reserved."); }
}  // namespace Version
