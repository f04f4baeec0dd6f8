#include "model/Relative.h"

#include <QHash>
#include <cmath>
#include <optional>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "model/AhnentafelMethods.h"
#include "model/ICW.h"
#include "model/Profile.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/Sources.h"

namespace {

// What the upsert needs of a profile row.
struct ProfileInfo {
  bool exists = false;
  bool existingOnly = false;
  qint64 ownRelativeId = -1;
};

// The profiles read during one import scope.
QHash<qint64, ProfileInfo>* g_profileCache = nullptr;
int g_scopeDepth = 0;

// Nothing when the read failed.
std::optional<ProfileInfo> LookupProfile(qint64 profileId) {
  if (g_profileCache) {
    const auto it = g_profileCache->constFind(profileId);
    if (it != g_profileCache->constEnd()) return *it;
  }
  ProfileInfo info;
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from Profiles where Id = ?"), {profileId});
  if (rs) {
    info.exists = true;
    info.existingOnly = rs->Column(QStringLiteral("ImportExistingOnly")).BooleanValue();
    const FieldValue own = rs->Column(QStringLiteral("RelativeId"));
    info.ownRelativeId = own.IsNull() ? -1 : own.IntegerValue();
  } else if (ReadState::LastReadFailed()) {
    return std::nullopt;
  }
  if (g_profileCache) g_profileCache->insert(profileId, info);
  return info;
}

bool SourceKnown(qint64 code) {
  for (const auto& s : App().SourceList) {
    if (s && s->SourceCode == code) return true;
  }
  return false;
}

// Reports the database's last error, if any, under the context.
void ReportLastError(const QString& context) {
  Application& app = App();
  if (app.db && app.db->LastFailed()) FileMethods::myDatabaseException(context, app.db->LastError(), false);
}

void LogOutcome(const QString& message, const QString& name) {
  if (App().ImportLog) App().ImportLog(message, name, 1, 0);
}

void SetIfChanged(RowSet& rs, const QString& column, const QVariant& value) {
  if (rs.Column(column).Value() != value) rs.SetColumn(column, value);
}

}  // namespace

RelativeImportScope::RelativeImportScope() {
  if (g_scopeDepth++ == 0) g_profileCache = new QHash<qint64, ProfileInfo>();
}

RelativeImportScope::~RelativeImportScope() {
  if (--g_scopeDepth == 0) {
    delete g_profileCache;
    g_profileCache = nullptr;
  }
}

void Relative::Constructor() {
  StatusDate = QDateTime::currentDateTime();
  ImportMsg.clear();
  AncestorList.clear();
  ContactName.clear();
  Email.clear();
  ErrorMsg.clear();
  Ethnicity.clear();
  Family_Tree.clear();
  OtherLink.clear();
  Locations.clear();
  Maternal_Halogroup.clear();
  Notes.clear();
  Paternal_Halogroup.clear();
  Phone.clear();
  RelativeName.clear();
  ResearchNotes.clear();
  Sex.clear();
  MRCANote.clear();
  Side.clear();
  SurnameList.clear();
  DataSource = -1;
  Id = -1;
  Status = 0;
}

QString Relative::FormatEthnicity(const QString& text) const {
  QString s = text;
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('['));
  s.remove(QLatin1Char(']'));
  return s.split(QLatin1Char(',')).join(QStringLiteral("\r\n"));
}

QString Relative::FormatLocations(const QString& text) const {
  QString s = text;
  s.replace(QLatin1Char('\r'), QLatin1Char(','));
  s.replace(QLatin1Char('\t'), QLatin1Char(','));
  s.replace(QLatin1String("&amp;"), QLatin1String("&"));
  s.replace(QLatin1String(",,"), QLatin1String(","));
  return s;
}

QString Relative::FormatSurnameList(const QString& text) const {
  QString s = text;
  for (QChar c : {QChar('|'), QChar('/'), QChar('\\'), QChar(',')}) s.replace(c, QLatin1Char(';'));
  return StringFunctions::ToSortedListString(s, QStringLiteral(";"));
}

bool Relative::AddMatchKeyRecord(qint64 source, const QString& key, const QString& name) {
  if (key.isEmpty() || Id == -1) return false;
  Application& app = App();
  RowSetPtr rs =
      app.GetData(QStringLiteral("Select * from MatchKeys where MatchKey = ? and MatchSource = ?"), {key, source});
  if (rs) {
    rs->EditRow();
    rs->SetColumn(QStringLiteral("MatchName"), name);
    return rs->SaveRow();
  }
  // A failed lookup must not add a second row for the key.
  if (ReadState::LastReadFailed()) return false;
  DatabaseRow row;
  row.Set(QStringLiteral("MatchSource"), source)
      .Set(QStringLiteral("MatchKey"), key)
      .Set(QStringLiteral("RelativeId"), Id)
      .Set(QStringLiteral("MatchName"), name)
      .Set(QStringLiteral("isPrimaryKey"), true);
  return app.db->AddRow(QStringLiteral("MatchKeys"), row) >= 0;
}

bool Relative::UpdateKeyName(const QString& key, qint64 source, const QString& name) {
  if (name.isEmpty()) return true;
  RowSetPtr rs =
      App().GetData(QStringLiteral("Select * from MatchKeys where MatchKey = ? and MatchSource = ?"), {key, source});
  if (!rs) return !ReadState::LastReadFailed();
  rs->EditRow();
  rs->SetColumn(QStringLiteral("MatchName"), name);
  return rs->SaveRow();
}

bool Relative::AddProfileToRelative() {
  if (ProfileId == -1) {
    const auto current = App().Main().CurrentProfile;
    if (!current || current->Id < 0) return true;  // no profile to link to
    ProfileId = current->Id;
  }
  Application& app = App();
  const QString side = Side.isEmpty() ? QString() : RelativeMethods::ToSideCode(Side);
  RowSetPtr rs = app.GetData(QStringLiteral("Select * from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                             {ProfileId, Id});
  bool ok = true;
  if (rs) {
    rs->EditRow();
    if (rs->Column(QStringLiteral("Relationship")).StringValue().isEmpty())
      SetIfChanged(*rs, QStringLiteral("Relationship"), RelativeMethods::CalcRelationship(TotalCMS));
    const QString storedSide = rs->Column(QStringLiteral("Side")).StringValue();
    if (storedSide.isEmpty() || storedSide == QLatin1String("?")) SetIfChanged(*rs, QStringLiteral("Side"), side);
    SetIfChanged(*rs, QStringLiteral("MRCANote"),
                 Utilities::UpdateValueIfEmpty(rs->Column(QStringLiteral("MRCANote")).StringValue(), MRCANote, true));
    if (Hint) SetIfChanged(*rs, QStringLiteral("Hint"), qint64(1));
    ok = rs->SaveRow();
  } else if (ReadState::LastReadFailed()) {
    return false;  // reported by the read
  } else {
    DatabaseRow row;
    row.Set(QStringLiteral("ProfileId"), ProfileId).Set(QStringLiteral("RelativeId"), Id);
    if (TotalCMS > 0) row.Set(QStringLiteral("Relationship"), RelativeMethods::CalcRelationship(TotalCMS));
    row.Set(QStringLiteral("Side"), side)
        .Set(QStringLiteral("FamilyGroup"), QString())
        .Set(QStringLiteral("MRCANote"), StringFunctions::NoDoubleQuote(MRCANote))
        .Set(QStringLiteral("Hint"), Hint);
    ok = app.db->AddRow(QStringLiteral("ProfileToRelative"), row) >= 0;
  }
  if (!ok) {
    FileMethods::myDatabaseException(QStringLiteral("Relative/AddProfileToRelative"), app.db->LastError(), false);
    return false;
  }
  const std::optional<ProfileInfo> info = LookupProfile(ProfileId);
  ICW icw;
  icw.Constructor();
  icw.SetValues(info ? info->ownRelativeId : -1, Id, TotalCMS, TotalSegments, LargestSegment, DataSource);
  return true;
}

qint64 Relative::AddRelativeToDatabase(bool noProfileLink) {
  Application& app = App();
  if (!app.isConnected || !app.db || !app.Options) return -1;
  const UserOptions& options = *app.Options;

  // A code the database does not know would file the person nowhere.
  if (!SourceKnown(DataSource)) {
    ErrorMsg = QStringLiteral("Source not found");
    return -1;
  }
  // 1. A key held only as another relative's secondary key.
  if (options.UsePrimaryKey) {
    RowSetPtr rs = app.GetData(
        QStringLiteral("Select isPrimaryKey from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
        {PrimaryKey, DataSource});
    if (!rs && ReadState::LastReadFailed()) return -1;
    if (rs && !rs->ColumnAt(0).BooleanValue()) {
      ErrorMsg = QStringLiteral("Skipped Other Relative");
      return -1;
    }
  }
  // 2. Minimum shared DNA; 0 means no value.
  if (!std::isfinite(TotalCMS)) {
    ErrorMsg = QStringLiteral("Total cMs not a number");
    return -1;
  }
  if (TotalCMS > 0 && TotalCMS < static_cast<double>(options.ImportCMS)) {
    ErrorMsg = QStringLiteral("Total cMs below Minimum");
    return -1;
  }
  // 3. The relative that owns this key at this source.
  {
    RowSetPtr rs = app.GetData(
        QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id"),
        {PrimaryKey, DataSource});
    if (!rs && ReadState::LastReadFailed()) return -1;  // never a new relative because a read failed
    Id = rs && !rs->ColumnAt(0).IsNull() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  // 4. The profile.
  if (ProfileId == -1) {
    const auto current = app.Main().CurrentProfile;
    if (current && current->Id >= 0) ProfileId = current->Id;
  }
  bool existingOnly = false;
  if (ProfileId == -1) {
    if (!noProfileLink) {
      ErrorMsg = QStringLiteral("Profile not found");
      return -1;
    }
  } else {
    const std::optional<ProfileInfo> info = LookupProfile(ProfileId);
    if (!info) return -1;
    if (!info->exists && !noProfileLink) {
      ErrorMsg = QStringLiteral("Profile not found");
      return -1;
    }
    // 5.
    existingOnly = info->existingOnly;
  }
  // 6.
  if (RelativeName.isEmpty()) RelativeName = QStringLiteral("Name Blank");
  const QString keyName = RelativeName;
  const bool isNewRelative = Id == -1;
  if (isNewRelative) {
    if (!options.ImportAddRelatives || existingOnly) {
      ErrorMsg = QStringLiteral("New Relative Skipped");
      return -1;
    }
    if (PrimaryKey.isEmpty()) {
      ErrorMsg = QStringLiteral("Primary Key Blank");
      return -1;
    }
  }

  // Everything of one person is written or nothing is.
  Transaction tx(*app.db);
  if (!tx.IsActive()) {
    ReportLastError(QStringLiteral("Relative/AddRelativeToDatabase"));
    return -1;
  }
  auto fail = [&](const QString& context) -> qint64 {
    ReportLastError(context);
    tx.Rollback();
    if (isNewRelative) Id = -1;
    return -1;
  };
  const QString& allowed = options.AllowedChars;
  const QString crlf = QStringLiteral("\r\n");
  QString outcome;

  if (isNewRelative) {
    // 7. A new relative.
    QString ethnicity = AhnentafelMethods::ToEthnicity(Ethnicity);
    ethnicity.replace(QLatin1Char(';'), crlf);
    DatabaseRow row;
    row.Set(QStringLiteral("RelativeName"),
            Utilities::RemoveDoubleSpaces(StringFunctions::toAlphanumeric(RelativeName, allowed)))
        .Set(QStringLiteral("Sex"), Sex)
        .Set(QStringLiteral("MaternalHaplogroup"), Maternal_Halogroup)
        .Set(QStringLiteral("PaternalHaplogroup"), Paternal_Halogroup)
        .Set(QStringLiteral("Ethnicity"), ethnicity)
        .Set(QStringLiteral("SurnameList"), RelativeMethods::toSortedSurnameList(SurnameList))
        .Set(QStringLiteral("FamilyLocations"), AhnentafelMethods::ToFamilyLocations(Locations))
        .Set(QStringLiteral("ContactName"),
             Utilities::RemoveDoubleSpaces(StringFunctions::toAlphanumeric(ContactName, allowed)))
        .Set(QStringLiteral("ContactEmail"), StringFunctions::NoDoubleQuote(Email))
        .Set(QStringLiteral("ContactPhone"), StringFunctions::NoDoubleQuote(Phone))
        .Set(QStringLiteral("DataSource"), DataSource)
        .Set(QStringLiteral("Status"), Status)
        .Set(QStringLiteral("StatusDate"), Utilities::toMMDDYYYY())
        .Set(QStringLiteral("AhnentafelLocked"), false)
        .Set(QStringLiteral("UserDefined"), StringFunctions::toAlphanumeric(UserDefined, QStringLiteral(".,-_")))
        .Set(QStringLiteral("isProfileRelative"), isProfileRelative);
    const qint64 newId = app.db->AddRow(QStringLiteral("Relatives"), row);
    if (newId < 0) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
    Id = newId;
    if (!AddMatchKeyRecord(DataSource, PrimaryKey, keyName)) return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
    if (!SecondaryKey.isEmpty() && SecondaryKey != PrimaryKey &&
        !AddMatchKeyRecord(DataSource, SecondaryKey, QString()))
      return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
    outcome = QStringLiteral("Added");
    if (!noProfileLink && !AddProfileToRelative()) return fail(QString());
    if (!Side.isEmpty() &&
        RelativeMethods::SetRelativeSide(Id, RelativeMethods::ToSideCode(Side), ProfileId).isEmpty())
      return fail(QString());
  } else {
    // 8. A known relative.
    RowSetPtr rs = RelativeMethods::ToRelative(Id);
    if (!rs && ReadState::LastReadFailed()) return fail(QString());
    if (rs) {
      RowSet& r = *rs;
      auto stored = [&](const char* column) { return r.Column(QLatin1String(column)).StringValue(); };
      auto fill = [&](const char* column, const QString& incoming) {
        SetIfChanged(r, QLatin1String(column), Utilities::UpdateValueIfEmpty(stored(column), incoming, true));
      };
      r.EditRow();
      fill("RelativeName", StringFunctions::toAlphanumeric(RelativeName, allowed));
      fill("Sex", StringFunctions::toAlpha(Sex, QString()));
      fill("MaternalHaplogroup", Maternal_Halogroup);
      fill("PaternalHaplogroup", Paternal_Halogroup);
      QString ethnicity =
          Utilities::UpdateValueIfEmpty(stored("Ethnicity"), AhnentafelMethods::ToEthnicity(Ethnicity), true);
      ethnicity.replace(QLatin1Char(';'), crlf);
      SetIfChanged(r, QStringLiteral("Ethnicity"), ethnicity);
      fill("SurnameList", RelativeMethods::toSortedSurnameList(stored("SurnameList") + ';' + SurnameList));
      fill("FamilyLocations", AhnentafelMethods::ToFamilyLocations(Locations));
      fill("ContactName", StringFunctions::toAlphanumeric(ContactName, allowed));
      SetIfChanged(r, QStringLiteral("ContactEmail"),
                   StringFunctions::ToSortedListString(
                       StringFunctions::NoDoubleQuote(stored("ContactEmail") + ';' + Email), QStringLiteral(";")));
      fill("ContactPhone", Phone);
      if (r.Column(QStringLiteral("DataSource")).IntegerValue() != DataSource)
        SetIfChanged(r, QStringLiteral("DataSource"), qint64(0));
      if (Status > 0) SetIfChanged(r, QStringLiteral("Status"), Status);
      fill("UserDefined", StringFunctions::toAlphanumeric(UserDefined, QStringLiteral(".,-_")));
      // Only the profiles page clears the flag; an import may only set it.
      if (isProfileRelative) SetIfChanged(r, QStringLiteral("isProfileRelative"), qint64(1));
      if (!r.SaveRow()) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
      if (!noProfileLink && !AddProfileToRelative()) return fail(QString());
      const QString code = Side.isEmpty() ? QString() : RelativeMethods::ToSideCode(Side);
      if ((code == QLatin1String("M") || code == QLatin1String("P") || code == QLatin1String("B")) &&
          RelativeMethods::SetRelativeSide(Id, code, ProfileId).isEmpty())
        return fail(QString());
      if (!UpdateKeyName(PrimaryKey, DataSource, keyName)) return fail(QStringLiteral("Relative/UpdateKeyName"));
      if (!SecondaryKey.isEmpty() && SecondaryKey != PrimaryKey &&
          !AddMatchKeyRecord(DataSource, SecondaryKey, QString()))
        return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
      outcome = QStringLiteral("Updated");
    }
  }
  // 9. Links.
  if (!Family_Tree.isEmpty()) RelativeMethods::SaveFTLink(Id, DataSource, Family_Tree, true);
  if (!OtherLink.isEmpty() && ProfileId >= 0)
    RelativeMethods::UpdateProfileLink(Id, ProfileId, DataSource, OtherLink, false);
  if (!tx.Commit()) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
  if (!outcome.isEmpty()) LogOutcome(outcome, keyName);
  return Id;
}
