#pragma once
// The profile's ancestors page (page 4): the current profile's ahnentafel.
// Its content comes with its own subsystem.

#include <QVBoxLayout>

#include "pages/PageContainer.h"
#include "pages/ahnentafel/AhnentafelContainer.h"

class AncestorContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit AncestorContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("AncestorContainer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ancestors = new AhnentafelContainer(this);
    Ancestors->setObjectName(QStringLiteral("Ancestors"));
    layout->addWidget(Ancestors);
  }
  AhnentafelContainer* Ancestors = nullptr;
};
