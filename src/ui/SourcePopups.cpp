#include "ui/SourcePopups.h"

#include <QComboBox>
#include <QPointer>
#include <vector>

namespace ui {

namespace {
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
