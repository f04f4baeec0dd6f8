#include "model/ProfileMethods.h"

#include "common/FileMethods.h"
#include "common/Messages.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "model/AhnentafelMethods.h"
#include "model/Profile.h"

namespace ProfileMethods {

namespace {

RowSetPtr ProfileRow(qint64 profileId) {
  return App().GetData(QStringLiteral("Select * from Profiles where Id = ?"), {profileId});
}

}  // namespace

qint64 GetProfileRelativeId(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  if (!rs) return -1;
  const FieldValue v = rs->Column(QStringLiteral("RelativeId"));
  return v.IsNull() ? -1 : v.IntegerValue();
}

qint64 toProfileRelativeId(qint64 profileId) { return GetProfileRelativeId(profileId); }

qint64 toProfileId(qint64 relativeId) {
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from Profiles where RelativeId = ?"), {relativeId});
  if (!rs) return -1;
  return rs->Column(QStringLiteral("Id")).IntegerValue();
}

QString ToProfileInitials(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  if (!rs) return QString();
  return rs->Column(QStringLiteral("ProfileInitials")).StringValue();
}

bool ToProfileImportExistingOnly(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  if (!rs) return false;
  return rs->Column(QStringLiteral("ImportExistingOnly")).BooleanValue();
}

bool IsProfileRelative(qint64 relativeId, bool showMessage) {
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from Profiles where RelativeId = ?"), {relativeId});
  if (!rs) return false;
  if (showMessage) {
    Utilities::ShowMsg(App().Main().Window(),
                       QStringLiteral("Cannot delete a Profile relative record.  Remove Profile first."));
  }
  return true;
}

bool isProfileSurname(const QString& surname) {
  const auto& current = App().Main().CurrentProfile;
  if (!current) return false;
  const QString std = Utilities::ToTitleCase(AhnentafelMethods::ToStdSurname(surname));
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and StdSurname = ?"),
                               {current->RelativeId, std});
  return rs != nullptr;
}

RowSetPtr ToProfileToRelative(qint64 relativeId, qint64 profileId) {
  if (profileId < 0) {
    return App().GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ?"), {relativeId});
  }
  return App().GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ? and ProfileId = ?"),
                       {relativeId, profileId});
}

QString SetP2RField(qint64 relativeId, const QString& column, const QString& value, qint64 profileId) {
  static const QStringList kColumns = {QStringLiteral("FamilyGroup"), QStringLiteral("Relationship"),
                                       QStringLiteral("MRCANote"), QStringLiteral("Side")};
  const auto& current = App().Main().CurrentProfile;
  if (!current) return value;
  if (profileId == -1) profileId = current->Id;
  if (profileId < 0) return value;
  QString name;
  for (const QString& c : kColumns) {
    if (c.compare(column, Qt::CaseInsensitive) == 0) name = c;
  }
  if (name.isEmpty()) return value;  // not a text column of the link
  RowSetPtr rs = ToProfileToRelative(relativeId, profileId);
  if (!rs) return value;
  rs->EditRow();
  rs->SetColumn(name, value);
  if (!rs->SaveRow()) {
    FileMethods::myDatabaseException(QStringLiteral("SetP2RField"), App().db->LastError(), false);
    return QString();
  }
  return value;
}

}  // namespace ProfileMethods
