#pragma once
// The "Open" and "Mark Status" sub-menus that several pages add to a
// relative's context menu, and what choosing one of their entries does.
// Entries carry no tag: they are known by their captions.

#include <QString>
#include <memory>

class QMenu;
class QAction;
class QWidget;
class Profile;

namespace Utilities {

// "Open" with the website entries of the relative's primary kits, after a
// separator when the relative has keys at all.
QMenu* OpenWebsiteItem(qint64 relativeId, QWidget* parent = nullptr);
// The same for every kit whose key equals the text, primary or not.
QMenu* OpenWebsiteItem(const QString& key, QWidget* parent = nullptr);
// Opens what a website entry names, for the profile the page shows; any
// other caption is ignored.
void OpenWebsiteSelected(const QString& caption, const std::shared_ptr<Profile>& profile);
// "Mark Status" with one entry per status, by name.
QMenu* StatusMenuItem(QWidget* parent = nullptr);
// Marks the relative with the status the entry names and returns the
// status name; the empty text for an entry that names no status.
QString StatusItemSelected(qint64 relativeId, const QAction* item);
QString StatusItemSelected(qint64 relativeId, const QString& caption);

}  // namespace Utilities
