/*
 * Takes a snapshot of six buttons' checked states; all six pointers must be set before Read.
 */
#include "pages/SideBoxes.h"

#include <QAbstractButton>

SideFilter SideBoxes::Read() const {
  SideFilter f;
  f.Maternal = Maternal->isChecked();
  f.Paternal = Paternal->isChecked();
  f.Both = Both->isChecked();
  f.Unknown = Unknown->isChecked();
  f.IBS = IBS->isChecked();
  f.MRCA = MRCA->isChecked();
  return f;
}
