#pragma once
// The application's notice text: the status line's resting text, shown
// again whenever the pointer leaves a link or the donation button.

#include "ui/Look.h"

inline QString NoticeText() { return ui::DefaultStatusText(); }
