/*
 * Keeps one process-wide list of guarded pop-up pointers. Registering, clearing and counting drop
 * the destroyed ones first, so the loops meet no null entry. Clearing leaves a pop-up with no
 * rows, the state LoadSources needs before it fills one again.
 */
#include "ui/SourcePopups.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <vector>

#include "model/SourceMethods.h"

namespace ui {

namespace {
bool filling = false;

std::vector<QPointer<QComboBox>>& Popups() {
  static std::vector<QPointer<QComboBox>> popups;
  return popups;
}
void Prune() {
  auto& p = Popups();
  p.erase(std::remove_if(p.begin(), p.end(), [](const QPointer<QComboBox>& c) { return c.isNull(); }), p.end());
}
}  // namespace

void RegisterSourcePopup(QComboBox* popup) {
  Prune();
  if (!popup) return;
  for (const auto& p : Popups())
    if (p == popup) return;
  Popups().emplace_back(popup);
}

void ClearSourcePopups() {
  Prune();
  for (const auto& p : Popups()) p->clear();
}

int RegisteredSourcePopupCount() {
  Prune();
  return int(Popups().size());
}

}  // namespace ui

namespace ui {
bool FillingSourcePopup() { return filling; }
}  // namespace ui

namespace SourceMethods {

void LoadSources(QComboBox* popup, bool includeAll) {
  if (!popup || popup->count() > 0) return;
  {
    // The first row added to an empty combo box becomes current, so signals stay blocked here; the
    // reset to -1 then makes selecting row 0 a real change.
    const QSignalBlocker quiet(popup);
    for (const PopupEntry& e : SourcePopupEntries(includeAll)) popup->addItem(e.text, e.tag);
    popup->setCurrentIndex(-1);
  }
  // Selecting the prompt row fires the pop-up's change event once.
  ui::filling = true;
  popup->setCurrentIndex(0);
  ui::filling = false;
}

}  // namespace SourceMethods
