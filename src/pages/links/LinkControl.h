#pragma once
// The relative's web links and contact e-mail, below the MRCA note on the
// relative page. The e-mail field is built here; the tree and profile links
// come with their own subsystem.

#include <functional>

#include "pages/PageContainer.h"
#include "ui/CustomControls.h"

class LinkControl : public PageContainer {
  Q_OBJECT

 public:
  explicit LinkControl(QWidget* parent = nullptr);

  // Every edit of the e-mail field tells the host page.
  std::function<void()> Email_TextChange;

  void ClearLinkControl();
  // Lists on the relative page every relative, of any profile, whose
  // contact e-mail holds the text, as far as the current profile is linked
  // to it, after emptying the result list and the merge panel.
  void SearchEmail(const QString& email);
  // Scaffolding: the source pop-ups and links come with the links panel.
  virtual void LoadSources() {}
  virtual void LoadRelativeLinks(qint64 relativeId) { RelativeId = relativeId; }
  // True when stored (or nothing was selected to store).
  virtual bool SaveTreeLink(bool report) { Q_UNUSED(report); FTChanged = false; return true; }
  virtual bool SaveProfileLink(bool report) { Q_UNUSED(report); ProfileLinkChanged = false; return true; }

  bool FTChanged = false;
  bool IgnoreSelection = false;
  qint64 LastFTCode = -1;
  qint64 LastProfileCode = -1;
  bool ProfileLinkChanged = false;
  qint64 RelativeId = -1;

  ui::CustomTextField* Email = nullptr;
};
