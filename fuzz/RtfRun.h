#pragma once
// One fuzz input for the stored-document reader: the body of a value that
// begins with the RTF header. Read, written and read again, it must give the
// same text. Shared by the fuzz target and the replay test.

#include <QByteArray>
#include <QString>
#include <QTextDocument>

#include "common/Rtf.h"

namespace rtf_fuzz {

// True when the second reading gives the first one's text.
inline bool RunRtf(const QByteArray& input) {
  const QString value = QStringLiteral("{\\rtf1 ") + QString::fromUtf8(input);
  QTextDocument first;
  Rtf::FromRtf(value, first);
  QTextDocument second;
  Rtf::FromRtf(Rtf::ToRtf(first), second);
  return second.toPlainText() == first.toPlainText();
}

}  // namespace rtf_fuzz
