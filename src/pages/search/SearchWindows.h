#pragma once
// Hands the main window its search, advanced search and replace windows.

void RegisterSearchWindows();
