/*
 * Routes a typed cell text to the setter that owns its storage. The table overload looks the
 * column up with Find and hands the entry to the other Write, whose switch picks the setter; what
 * the setter returns becomes the cell's text.
 */
#include "model/InPlaceEdit.h"

#include "common/StringFunctions.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace InPlaceEdit {

const EditableColumn* Find(std::span<const EditableColumn> table, int column) {
  // The first entry for a column wins. The pointer points into the caller's table, so it must not
  // outlive that table.
  for (const EditableColumn& e : table)
    if (e.column == column) return &e;
  return nullptr;
}

QString Write(const EditableColumn& edit, qint64 relativeId, qint64 profileId, const QString& text) {
  // Side entries have no field name, so a null one becomes an empty string, which the Side case
  // doesn't use.
  const QString field = QString::fromLatin1(edit.field ? edit.field : "");
  switch (edit.store) {
    case Store::LinkText:
      return StringFunctions::NoQuote(ProfileMethods::SetP2RField(relativeId, field, text, profileId));
    case Store::Side: return RelativeMethods::SetRelativeSide(relativeId, text.toUpper(), profileId);
    case Store::SharedTotal:
      return StringFunctions::NoQuote(ICWMethods::SetICWField(relativeId, field, text, profileId));
    case Store::RelativeText: return RelativeMethods::SetRelativeField(relativeId, field, text, -1);
  }
  return text;
}

QString Write(std::span<const EditableColumn> table, int column, qint64 relativeId, qint64 profileId,
              const QString& text) {
  const EditableColumn* edit = Find(table, column);
  return edit ? Write(*edit, relativeId, profileId, text) : text;
}

}  // namespace InPlaceEdit
