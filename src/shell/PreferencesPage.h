#pragma once
// The class on page 6: the preferences page.

#include "pages/preferences/OptionsContainer.h"

using PreferencesPage = OptionsContainer;
