#pragma once
// The program's icon, drawn in code, set on a window and on its owner.

#include <QIcon>

class QWidget;

namespace ui {
QIcon ApplicationIcon();
}

namespace Utilities {
// Sets the icon, big and small, on the window and on the window that owns
// it; it also becomes the application's icon.
void SetApplicationIcon(QWidget* window);
}  // namespace Utilities
