#pragma once
// The six side check boxes, read into the filter they stand for.

#include "model/SideFilter.h"

class QAbstractButton;

struct SideBoxes {
  const QAbstractButton* Maternal = nullptr;
  const QAbstractButton* Paternal = nullptr;
  const QAbstractButton* Both = nullptr;
  const QAbstractButton* Unknown = nullptr;
  const QAbstractButton* IBS = nullptr;
  const QAbstractButton* MRCA = nullptr;

  SideFilter Read() const;
};
