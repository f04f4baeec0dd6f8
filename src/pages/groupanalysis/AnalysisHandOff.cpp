// How other pages hand relatives to the surname analysis page.

#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "ui/PageHost.h"

void SurnameAnalysisContainer::LoadSurnames(const std::vector<qint64>& relativeIds) {
  if (relativeIds.size() < 2) return;
  RelativeIds = relativeIds;
  if (PageHost* frame = PageHost::Instance()) {
    LastPage = frame->CurrentPage();
    frame->SelectPage(Page::SurnameAnalysis);
  }
  AnalyseSurnames();
}
