#include "pages/confirmation/ConfirmAncestorsControl.h"

#include "shell/MainFrame.h"

void ConfirmAncestorsControl::OnProfileChange() {
  NarrativeId = -1;
  MainFrame* main = MainFrame::Instance();
  if (main && main->CurrentPage() == 10) main->SelectPage(4);
}
