#pragma once
// The application's notice text: the status line's resting text, shown
// again whenever the pointer leaves a link or the donation button.

#include <QString>

inline QString NoticeText() {
  return QStringLiteral("Tarnwick - DNA research for genetic genealogists.  All rights reserved.");
}
