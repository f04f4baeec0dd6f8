#pragma once
// How one fuzzing input (or a kept finding replayed by a test) becomes a
// paste: the first byte chooses the kind (1 + byte % 3) and, with its top
// bit, a clipboard without HTML; the rest is the "HTML Format" text and the
// plain text, split at the first zero byte.

#include <QByteArray>

#include "import/webparsers/WebPaste.h"

struct PasteInput {
  int DataType = 1;
  ClipboardData Clip;
};

inline PasteInput ToPasteInput(const QByteArray& bytes) {
  PasteInput in;
  if (bytes.isEmpty()) return in;
  const auto first = static_cast<unsigned char>(bytes[0]);
  in.DataType = 1 + first % 3;
  const QByteArray rest = bytes.mid(1);
  const qsizetype zero = rest.indexOf('\0');
  in.Clip.Html = QString::fromUtf8(zero < 0 ? rest : rest.left(zero));
  in.Clip.Text = zero < 0 ? QString() : QString::fromUtf8(rest.mid(zero + 1));
  in.Clip.HasHtml = (first & 0x80) == 0;
  if (!in.Clip.HasHtml) in.Clip.Html.clear();
  return in;
}
