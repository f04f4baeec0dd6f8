// How other pages hand relatives to the group and surname analysis pages.

#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "shell/MainFrame.h"

void GroupAnalysisContainer::LoadRelatives(const std::vector<qint64>& relativeIds, int profileIndex) {
  RelativeIds = relativeIds;
  ProfileOnly = profileIndex >= 0;
  if (MainFrame* frame = MainFrame::Instance()) {
    LastPage = frame->CurrentPage();
    frame->SelectPage(13);
  }
  AnalyseRelatives();
}

void SurnameAnalysisContainer::LoadSurnames(const std::vector<qint64>& relativeIds) {
  if (relativeIds.size() < 2) return;
  RelativeIds = relativeIds;
  if (MainFrame* frame = MainFrame::Instance()) {
    LastPage = frame->CurrentPage();
    frame->SelectPage(14);
  }
  AnalyseSurnames();
}
