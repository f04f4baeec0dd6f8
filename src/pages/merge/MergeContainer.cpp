#include "pages/merge/MergeContainer.h"

#include "common/TextUtilities.h"
#include "core/App.h"
#include "model/Profile.h"
#include "model/RelativePageData.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/MainFrame.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "ui/Look.h"

MergeContainer::MergeContainer(QWidget* parent) : PageContainer(parent) {
  setObjectName(QStringLiteral("MergeContainer"));
  MergeFromList = new ui::ListBox(this);
  MergeFromList->setObjectName(QStringLiteral("MergeFromList"));
  MergeFromList->setFont(ui::SystemFont());
  MergeFromList->SetColumnCount(2);
  MergeFromList->SetHeadings({QStringLiteral("Merge From"), QStringLiteral("Source")});
  MergeFromList->SetColumnWidths(QStringLiteral("80%,*"));
}

void MergeContainer::resizeEvent(QResizeEvent* e) {
  PageContainer::resizeEvent(e);
  MergeFromList->setGeometry(10, 10, 300, height() - 20);
}

void MergeContainer::AddMergeListRow(qint64 relativeId, qint64 shownRelativeId) {
  if (relativeId == shownRelativeId) return;
  RowSetPtr rs = RelativeMethods::ToRelative(relativeId);
  if (!rs) return;
  const int row = MergeFromList->AddRow(
      {Utilities::ToPrivatizedName(rs->Column(QStringLiteral("RelativeName")).StringValue()),
       rs->Column(QStringLiteral("DataSource")).StringValue()});
  MergeFromList->SetRowTag(row, relativeId);
}

void MergeContainer::LoadFromListBox(const QString& name) {
  MergeFromList->DeleteAllRows();
  if (!SearchResults) return;
  int select = -1;
  for (int i = 0; i < SearchResults->RowCount(); ++i) {
    const qint64 id = SearchResults->RowTag(i).toLongLong();
    if (ProfileMethods::IsProfileRelative(id, false) || id == MergeTo) continue;
    const int row = MergeFromList->AddRow({SearchResults->Cell(i, 0), SearchResults->Cell(i, 1)});
    MergeFromList->SetRowTag(row, id);
    if (SearchResults->Cell(i, 0) == name) select = row;
  }
  MergeFromList->SetListIndex(select);
}

void MergeContainer::SetupMerge(const std::vector<qint64>& relativeIds) {
  MainFrame* frame = MainFrame::Instance();
  if (!frame) return;
  RelativeContainer* page = frame->RelativePage();
  if (frame->CurrentPage() != 3) frame->SelectPage(3);
  page->RelativeList->DeleteAllRows();
  MergeFromList->DeleteAllRows();
  ResetMergeForm();
  const auto& profile = App().Main().CurrentProfile;
  // One read per relative keeps the order given.
  for (qint64 id : relativeIds)
    for (const RelativePageData::ResultRow& r : RelativePageData::SearchResultRows({id}, true, profile ? profile->Id : -1))
      page->AddRelativeListRow(r, false);
  if (page->RelativeTabs->currentIndex() == 4) {
    LoadToRelative(page->RelativeId, QString(), -1);
    LoadFromListBox(QString());
  } else {
    page->RelativeTabs->setCurrentIndex(4);
  }
  SetupMerge();
}
