#pragma once
// The application's notice text: the status line's resting text, shown
// again whenever the pointer leaves a link or the donation button.

#include "core/Version.h"

inline QString NoticeText() { return Version::LegalNotice(); }
