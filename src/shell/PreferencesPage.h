#pragma once
// The class on page 6. Until the preferences page joins the main window it
// is the placeholder with its two empty panels.

#include "shell/PreferencesPlaceholder.h"

using PreferencesPage = PreferencesPlaceholder;
