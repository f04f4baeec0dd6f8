/*
 * Builds the website and status sub-menus and carries out a chosen entry, which is known by its
 * caption alone. AddKitEntries joins a head and a value with kSeparator; OpenWebsiteSelected
 * splits the caption there and compares the head, so the wording on both sides has to change
 * together. Both OpenWebsiteItem overloads end in OpenMenu and differ in how kits are found and
 * whether non-primary ones are dropped. Status captions are the bare status names and go to
 * MarkStatusByName.
 */
#include "ui/MenuItems.h"

#include <QAction>
#include <QMenu>

#include "core/App.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Navigation.h"
#include "ui/PageHost.h"

namespace Utilities {

namespace {

const QString kSeparator = QStringLiteral(" : ");

// Ignoring case matters twice: a source named "ft" gets the FT entries, and its caption "Open ft
// Website for" still matches the head tested in OpenWebsiteSelected.
bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The website entries of one kit, by its source's short name.
void AddKitEntries(QMenu& menu, const RelativePageData::KeyRow& kit) {
  const QString& shortName = kit.shortName;
  const QString& key = kit.key;
  if (Is(shortName, "23") || Is(shortName, "An")) {
    menu.addAction(QStringLiteral("Open ") + shortName + QStringLiteral(" Website for") + kSeparator + key);
  } else if (Is(shortName, "FT")) {
    // Short FamilyTreeDNA keys are kit numbers, not match pages.
    if (key.size() > 10)
      menu.addAction(QStringLiteral("Open ") + shortName + QStringLiteral(" Website for") + kSeparator + kit.matchName);
  } else if (Is(shortName, "MH")) {
    menu.addAction(QStringLiteral("Open MH Website for") + kSeparator + key);
    menu.addAction(QStringLiteral("Show MH Segments for") + kSeparator + key);
  } else if (Is(shortName, "GM")) {
    menu.addAction(QStringLiteral("Compare GM Current Profile to") + kSeparator + key);
    menu.addAction(QStringLiteral("Compare GM Current Profile X to") + kSeparator + key);
  }
}

// The menu belongs to parent; with a null parent the caller has to delete it. It is returned even
// without entries, never as null.
QMenu* OpenMenu(const std::vector<RelativePageData::KeyRow>& kits, bool primaryOnly, QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("Open"), parent);
  if (kits.empty()) return menu;
  // Added before the primary filter runs, so a relative whose kits are all non-primary gets the
  // separator and no entries.
  menu->addSeparator();
  for (const RelativePageData::KeyRow& kit : kits) {
    if (primaryOnly && !kit.primary) continue;
    AddKitEntries(*menu, kit);
  }
  return menu;
}

}  // namespace

QMenu* OpenWebsiteItem(qint64 relativeId, QWidget* parent) {
  return OpenMenu(RelativePageData::KeysOfRelative(relativeId), true, parent);
}

QMenu* OpenWebsiteItem(const QString& key, QWidget* parent) {
  return OpenMenu(RelativePageData::KeysNamed(key), false, parent);
}

void OpenWebsiteSelected(const QString& caption, const std::shared_ptr<Profile>& profile) {
  if (!caption.contains(kSeparator)) return;
  // "Open MH Website for : K1" gives the head "Open MH Website for" and the value "K1". The test
  // above ensures that there are at least two parts.
  const QStringList parts = caption.split(kSeparator);
  const QString head = parts.value(0), value = parts.value(1);
  if (Is(head, "Open 23 Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(profile, QStringLiteral("23"), value));
  } else if (Is(head, "Open An Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(profile, QStringLiteral("An"), value));
  } else if (Is(head, "Open FT Website for")) {
    // The value here is the match name AddKitEntries wrote for FT, where the other website entries
    // carry the kit's key.
    const QString url = RelativeMethods::GetURL(profile, QStringLiteral("FT"), value);
    // Leaves before the clipboard is touched, so the user's copied text survives when there is no
    // page to open.
    if (url.isEmpty()) return;
    // The match page is found by the relative's name, which the user pastes.
    ToClipboard(value);
    ui::OpenURL(url);
  } else if (Is(head, "Open MH Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(profile, QStringLiteral("MH"), value));
  } else if (Is(head, "Show MH Segments for")) {
    const QString url = RelativeMethods::GetMHSegmentsURL(profile, value);
    if (!url.isEmpty()) ui::OpenURL(url);
    // The page is selected even when no address was found and nothing was opened.
    if (PageHost* host = PageHost::Instance()) host->SelectPage(Page::CopyPaste);
  }
}

QMenu* StatusMenuItem(QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("Mark Status"), parent);
  for (const RelativePageData::StatusRow& status : RelativePageData::StatusRows()) menu->addAction(status.name);
  return menu;
}

QString StatusItemSelected(qint64 relativeId, const QAction* item) {
  // A null item, which QMenu::exec returns when the menu is dismissed, counts as no choice.
  return item ? StatusItemSelected(relativeId, item->text()) : QString();
}

QString StatusItemSelected(qint64 relativeId, const QString& caption) {
  return RelativePageData::MarkStatusByName(relativeId, caption) ? caption : QString();
}

}  // namespace Utilities
