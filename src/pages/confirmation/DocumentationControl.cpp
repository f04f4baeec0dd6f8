#include "pages/confirmation/DocumentationControl.h"

#include "shell/MainFrame.h"

void DocumentationControl::LoadNarrative(qint64 seq, const QString& group) {
  Seq = seq;
  GroupName = group;
  if (MainFrame* main = MainFrame::Instance()) main->SelectPage(11);
}
