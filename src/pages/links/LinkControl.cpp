#include "pages/links/LinkControl.h"

#include <QLabel>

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
