#include "pages/links/LinkControl.h"

#include <QLabel>

#include "model/RelativeMethods.h"
#include "model/SearchMethods.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "shell/MainFrame.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

LinkControl::LinkControl(QWidget* parent) : PageContainer(parent) {
  setObjectName(QStringLiteral("LinkControl"));
  auto* caption = new QLabel(QStringLiteral("Contact Email"), this);
  caption->setObjectName(QStringLiteral("EmailLabel"));
  caption->setFont(ui::SystemFont(true));
  caption->setGeometry(15, 8, 215, 22);
  Email = new ui::CustomTextField(this);
  Email->setObjectName(QStringLiteral("Email"));
  Email->setFont(ui::SystemFont());
  Email->setGeometry(15, 30, 470, 22);
  Email->SetHint(QStringLiteral("Contact's Email"));
  Email->Help = QStringLiteral("Contact person's email address");
  connect(Email, &QLineEdit::textChanged, this, [this] {
    if (Email_TextChange) Email_TextChange();
  });
}

void LinkControl::ClearLinkControl() {
  Email->clear();
  FTChanged = false;
  ProfileLinkChanged = false;
}

void LinkControl::SearchEmail(const QString& email) {
  MainFrame* frame = MainFrame::Instance();
  if (!frame) return;
  RelativeContainer* page = frame->RelativePage();
  page->RelativeList->DeleteAllRows();
  page->MergeRelatives->ResetMergeForm();
  std::vector<qint64> ids;
  for (qint64 id : SearchMethods::SearchResults(QStringLiteral("ContactEmail"), email, false, ids, false)) {
    if (RowSetPtr rs = RelativeMethods::ToP2Relative(id)) page->AddRelativeListRow(rs, false);
  }
}
