#include "pages/pedigree/PedigreeChart.h"

#include <limits>

#include "ui/Form.h"

PedigreeChart::PedigreeChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ThePedigree"));
  Title = ui::AddLabel(this, this, QStringLiteral("PedigreeTitle"), {10, 10, 900, 22}, QString(),
                       {.bold = true, .align = Qt::AlignCenter});
  btnClose = ui::AddButton(this, this, QStringLiteral("btnClose"), {920, 10, 90, 24}, QStringLiteral("Close"),
                           QStringLiteral("Back to the ancestor list"));
  btnClose->MouseUp = [this](ui::CustomButton*, int, int) {
    if (Closed) Closed();
  };
}

void PedigreeChart::ClearDetails() { Title->clear(); }

std::vector<qint64> PedigreeChart::BoxSeqs(qint64 rootSeq) {
  std::vector<qint64> seqs{rootSeq};
  for (size_t k = 0; seqs.size() < 31; ++k) {
    const qint64 s = seqs[k];
    const bool fits = s > 0 && s < std::numeric_limits<qint64>::max() / 2;
    seqs.push_back(fits ? 2 * s : -1);
    seqs.push_back(fits ? 2 * s + 1 : -1);
  }
  return seqs;
}

void PedigreeChart::AddSeqs(qint64 relativeId, qint64 rootSeq) {
  rId = relativeId;
  isRelative = true;
  CurrentSeq = rootSeq;
  Title->setText(QStringLiteral("Pedigree of entry ") + QString::number(rootSeq));
}

void PedigreeChart::AddAncestorSeqs(qint64 relativeId, qint64 rootSeq) {
  AddSeqs(relativeId, rootSeq);
  isRelative = false;
}
