#include "model/Relative.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/KitKeys.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/AhnentafelMethods.h"
#include "model/ICW.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativeSql.h"

namespace {

// What the upsert needs of a profile row.
struct ProfileInfo {
  bool exists = false;
  bool existingOnly = false;
  qint64 ownRelativeId = -1;
};

// What one import scope reads or works out once: the profiles, and the
// stored forms of the ethnicity and location texts, which a file repeats
// from line to line.
struct ScopeCache {
  QHash<qint64, ProfileInfo> profiles;
  QHash<QString, QString> ethnicities, familyLocations;
  bool formatStdLocation = false;  // the option the locations were worked out under
  // The highest relative id that a ProfileToRelative or ICWs row names, read
  // at the scope's first new relative (-1: not yet, or the read failed).
  qint64 linkBound = -1;
  bool boundRead = false;
};
ScopeCache* g_scope = nullptr;
int g_scopeDepth = 0;
// The relative that the record being stored has just added.
qint64 g_addedId = -1;
// The guard of the record being stored, which learns how to undo each write.
RelativeSql::RecordGuard* g_guard = nullptr;

void OnUndo(const QString& sql, const Params& params) {
  if (g_guard) g_guard->OnUndo(sql, params);
}

// Inserts a row and remembers how to take it out again: undo deletes the
// row by its id (a literal, so that no text is built per row).
qint64 InsertUndoable(const QString& undo, const char* sql, const Params& params) {
  const qint64 id = RelativeSql::Insert(sql, params);
  if (id >= 0) OnUndo(undo, {id});
  return id;
}

// Nothing when the read failed.
std::optional<ProfileInfo> LookupProfile(qint64 profileId) {
  if (g_scope) {
    const auto it = g_scope->profiles.constFind(profileId);
    if (it != g_scope->profiles.constEnd()) return *it;
  }
  ProfileInfo info;
  bool ok = false;
  const auto row =
      RelativeSql::First("Select ImportExistingOnly, RelativeId from Profiles where Id = ?", {profileId}, &ok);
  if (!ok) return std::nullopt;
  if (row) {
    info.exists = true;
    info.existingOnly = FieldValue((*row)[0]).BooleanValue();
    info.ownRelativeId = (*row)[1].isNull() ? -1 : FieldValue((*row)[1]).IntegerValue();
  }
  if (g_scope) g_scope->profiles.insert(profileId, info);
  return info;
}

// The highest id of a relative column, NULLs and texts passed over;
// nothing when the read failed.
std::optional<qint64> HighestId(const char* sql) {
  bool ok = false;
  const auto row = RelativeSql::First(sql, {}, &ok);
  if (!ok) return std::nullopt;
  return row ? static_cast<qint64>(std::ceil(FieldValue(row->at(0)).DoubleValue())) : 0;
}

// True when no ProfileToRelative or ICWs row can name the relative that the
// record has just added, so that its link and totals are added without a
// read. A new relative's id is above every stored relative's, and the
// foreign keys refuse a row that names none; a file written without them
// may hold such rows, and then every record reads as before.
bool isNewWithoutLinks(qint64 relativeId) {
  if (!g_scope || relativeId < 0 || relativeId != g_addedId) return false;
  if (!g_scope->boundRead) {
    g_scope->boundRead = true;
    const auto links = HighestId(
        "Select RelativeId from ProfileToRelative where typeof(RelativeId) in ('integer', 'real') "
        "Order By RelativeId desc limit 1");
    const auto first = HighestId(
        "Select RelativeId1 from ICWs where typeof(RelativeId1) in ('integer', 'real') "
        "Order By RelativeId1 desc limit 1");
    const auto second = HighestId(
        "Select RelativeId2 from ICWs where typeof(RelativeId2) in ('integer', 'real') "
        "Order By RelativeId2 desc limit 1");
    if (links && first && second) g_scope->linkBound = std::max({*links, *first, *second});
  }
  return g_scope->linkBound >= 0 && relativeId > g_scope->linkBound;
}

QString StoredEthnicity(const QString& text) {
  if (!g_scope) return AhnentafelMethods::ToEthnicity(text);
  auto it = g_scope->ethnicities.constFind(text);
  if (it == g_scope->ethnicities.constEnd())
    it = g_scope->ethnicities.insert(text, AhnentafelMethods::ToEthnicity(text));
  return *it;
}

QString StoredFamilyLocations(const QString& text) {
  if (!g_scope) return AhnentafelMethods::ToFamilyLocations(text);
  // The standard places follow the option as it stands.
  const bool format = App().Options && App().Options->FormatStdLocation;
  if (format != g_scope->formatStdLocation) {
    g_scope->familyLocations.clear();
    g_scope->formatStdLocation = format;
  }
  auto it = g_scope->familyLocations.constFind(text);
  if (it == g_scope->familyLocations.constEnd())
    it = g_scope->familyLocations.insert(text, AhnentafelMethods::ToFamilyLocations(text));
  return *it;
}

bool SourceKnown(qint64 code) {
  for (const auto& s : App().SourceList) {
    if (s && s->SourceCode == code) return true;
  }
  return false;
}

// Reports the database's last error under the context; an empty context
// means the failing routine reported it already.
void ReportLastError(const QString& context) {
  if (context.isEmpty()) return;
  if (Db() && Db()->LastFailed()) FileMethods::myDatabaseException(context, Db()->LastError(), false);
}

// A key row for a key that has none at the source.
bool InsertKeyRow(qint64 source, const QString& key, qint64 relativeId, const QString& name) {
  return InsertUndoable(QStringLiteral("Delete from MatchKeys where Id = ?"),
                        "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, MatchName, isPrimaryKey) values (?, "
                        "?, ?, ?, 1)",
                        {source, key, relativeId, name}) >= 0;
}

void LogOutcome(const QString& message, const QString& name) {
  if (App().ImportLog) App().ImportLog(message, name, 1, 0);
}

}  // namespace

RelativeImportScope::RelativeImportScope() {
  if (g_scopeDepth++ == 0) {
    g_scope = new ScopeCache();
    g_scope->formatStdLocation = App().Options && App().Options->FormatStdLocation;
  }
}

RelativeImportScope::~RelativeImportScope() {
  if (--g_scopeDepth == 0) {
    delete g_scope;
    g_scope = nullptr;
  }
}

void Relative::Constructor() {
  StatusDate = Utilities::LocalNow();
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
  s.removeIf([](QChar c) { return c == u' ' || c == u'[' || c == u']'; });
  return s.replace(QLatin1Char(','), QLatin1String("\r\n"));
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
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == u'|' || c == u'/' || c == u'\\' || c == u',') s[i] = u';';  // copies on the first change only
  }
  return StringFunctions::ToSortedListString(s, QStringLiteral(";"));
}

bool Relative::AddMatchKeyRecord(qint64 source, const QString& typedKey, const QString& name) {
  const QString key = KitKeys::Form(source, typedKey);
  if (key.isEmpty() || Id == -1) return false;
  bool ok = false;
  const auto row = RelativeSql::First(
      "Select Id, MatchName, RelativeId from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id",
      {KitKeys::Stored(source, key), source}, &ok);
  // A failed lookup must not add a second row for the key.
  if (!ok) return false;
  if (row) {
    // Another relative's key stays as it is, name included; an empty name
    // never replaces a stored one.
    if (!row->at(2).isNull() && FieldValue(row->at(2)).IntegerValue() != Id) {
      LogOutcome(QStringLiteral("Key Held by Other Relative"), key);
      return true;
    }
    if (name.isEmpty()) return true;
    if (!RelativeSql::Run("Update MatchKeys set MatchName = ? where Id = ?", {name, row->at(0)})) return false;
    OnUndo(QStringLiteral("Update MatchKeys set MatchName = ? where Id = ?"), {row->at(1), row->at(0)});
    return true;
  }
  return InsertKeyRow(source, key, Id, name);
}

bool Relative::UpdateKeyName(const QString& key, qint64 source, const QString& name) {
  if (name.isEmpty()) return true;
  bool ok = false;
  const auto row =
      RelativeSql::First("Select Id, MatchName from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id",
                         {KitKeys::Stored(source, key), source}, &ok);
  if (!ok) return false;
  if (!row) return true;
  if (!RelativeSql::Run("Update MatchKeys set MatchName = ? where Id = ?", {name, row->at(0)})) return false;
  OnUndo(QStringLiteral("Update MatchKeys set MatchName = ? where Id = ?"), {row->at(1), row->at(0)});
  return true;
}

bool Relative::AddProfileToRelative() {
  if (ProfileId == -1) return true;  // no profile to link to
  const QString side = Side.isEmpty() ? QString() : RelativeMethods::ToSideCode(Side);
  const bool newWithoutLinks = isNewWithoutLinks(Id);
  bool ok = newWithoutLinks;
  std::optional<QVariantList> row;
  if (!newWithoutLinks)
    row = RelativeSql::First(
        "Select Id, Relationship, Side, MRCANote, Hint from ProfileToRelative where ProfileId = ? and RelativeId = ? "
        "Order By Id",
        {ProfileId, Id}, &ok);
  if (ok && row) {
    const QString storedRelationship = FieldValue(row->at(1)).StringValue();
    const QString storedSide = FieldValue(row->at(2)).StringValue();
    const QString storedNote = FieldValue(row->at(3)).StringValue();
    const bool storedHint = FieldValue(row->at(4)).BooleanValue();
    const QString relationship =
        storedRelationship.isEmpty() ? RelativeMethods::CalcRelationship(TotalCMS) : storedRelationship;
    const QString newSide = storedSide.isEmpty() || storedSide == QLatin1String("?") ? side : storedSide;
    const QString note = Utilities::UpdateValueIfEmpty(storedNote, MRCANote, true);
    const bool hint = storedHint || Hint;
    if (relationship != storedRelationship || newSide != storedSide || note != storedNote || hint != storedHint) {
      ok = RelativeSql::Run(
          "Update ProfileToRelative set Relationship = ?, Side = ?, MRCANote = ?, Hint = ? where Id = ?",
          {relationship, newSide, note, hint, row->at(0)});
      if (ok)
        OnUndo(QStringLiteral("Update ProfileToRelative set Relationship = ?, Side = ?, MRCANote = ?, Hint = ? "
                              "where Id = ?"),
               {row->at(1), row->at(2), row->at(3), row->at(4), row->at(0)});
    }
  } else if (ok) {
    ok = InsertUndoable(
             QStringLiteral("Delete from ProfileToRelative where Id = ?"),
             "Insert into ProfileToRelative (ProfileId, RelativeId, Relationship, Side, FamilyGroup, MRCANote, Hint) "
             "values (?, ?, ?, ?, '', ?, ?)",
             {ProfileId, Id, TotalCMS > 0 ? QVariant(RelativeMethods::CalcRelationship(TotalCMS)) : QVariant(), side,
              StringFunctions::NoDoubleQuote(MRCANote), Hint}) >= 0;
  }
  if (!ok) {
    FileMethods::myDatabaseException(QStringLiteral("Relative/AddProfileToRelative"), Db()->LastError(), false);
    return false;
  }
  const std::optional<ProfileInfo> info = LookupProfile(ProfileId);
  ICW icw;
  icw.Constructor();
  if (newWithoutLinks)
    icw.SetNewValues(info ? info->ownRelativeId : -1, Id, TotalCMS, TotalSegments, LargestSegment, DataSource);
  else icw.SetValues(info ? info->ownRelativeId : -1, Id, TotalCMS, TotalSegments, LargestSegment, DataSource);
  return true;
}

qint64 Relative::AddRelativeToDatabase(const std::shared_ptr<Profile>& current, bool noProfileLink) {
  Application& app = App();
  if (!OpenDb() || !app.Options) return -1;
  const UserOptions& options = *app.Options;

  // A code the database does not know would file the person nowhere.
  if (!SourceKnown(DataSource)) {
    ErrorMsg = QStringLiteral("Source not found");
    return -1;
  }
  // A GEDmatch kit is stored and found in its one form.
  PrimaryKey = KitKeys::Form(DataSource, PrimaryKey);
  // 1 and 3: one read of the key's first row gives both the primary-key
  // test and the relative that owns the key at this source.
  bool ok = false;
  const auto keyRow = RelativeSql::First(
      "Select RelativeId, isPrimaryKey from MatchKeys where MatchKey = ? and MatchSource = ? Order By Id",
      {KitKeys::Stored(DataSource, PrimaryKey), DataSource}, &ok);
  if (!ok) {  // never a new relative because a read failed
    ReportLastError(QStringLiteral("Relative/AddRelativeToDatabase"));
    return -1;
  }
  if (options.UsePrimaryKey && keyRow && !FieldValue(keyRow->at(1)).BooleanValue()) {
    ErrorMsg = QStringLiteral("Skipped Other Relative");
    return -1;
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
  // 3.
  Id = keyRow && !keyRow->at(0).isNull() ? FieldValue(keyRow->at(0)).IntegerValue() : -1;
  // 4. The profile.
  if (ProfileId == -1) {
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
    if (!info) {
      ReportLastError(QStringLiteral("Relative/AddRelativeToDatabase"));
      return -1;
    }
    if (!info->exists && !noProfileLink) {
      ErrorMsg = QStringLiteral("Profile not found");
      return -1;
    }
    // 5.
    existingOnly = info->existingOnly;
  }
  // 6.
  // The rule looks at the name as it will be stored, so that a name made
  // only of filtered characters does not leave the relative nameless.
  QString storedName = StringFunctions::toAlphanumeric(RelativeName, options.AllowedChars);
  if (storedName.isEmpty()) {
    RelativeName = QStringLiteral("Name Blank");
    storedName = StringFunctions::toAlphanumeric(RelativeName, options.AllowedChars);
  }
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
  RelativeSql::RecordGuard tx;
  if (!tx.IsActive()) {
    ReportLastError(QStringLiteral("Relative/AddRelativeToDatabase"));
    return -1;
  }
  g_guard = &tx;
  struct GuardReset {
    ~GuardReset() {
      g_guard = nullptr;
      g_addedId = -1;
    }
  } guardReset;
  auto fail = [&](const QString& context) -> qint64 {
    ReportLastError(context);
    g_guard = nullptr;
    tx.Rollback();
    if (isNewRelative) Id = -1;
    return -1;
  };
  const QString& allowed = options.AllowedChars;
  const QString crlf = QStringLiteral("\r\n");
  QString outcome;

  if (isNewRelative) {
    // 7. A new relative.
    QString ethnicity = StoredEthnicity(Ethnicity);
    ethnicity.replace(QLatin1Char(';'), crlf);
    const qint64 newId = InsertUndoable(
        QStringLiteral("Delete from Relatives where Id = ?"),
        "Insert into Relatives (RelativeName, Sex, MaternalHaplogroup, PaternalHaplogroup, Ethnicity, SurnameList, "
        "FamilyLocations, ContactName, ContactEmail, ContactPhone, DataSource, Status, StatusDate, AhnentafelLocked, "
        "UserDefined, isProfileRelative) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
        {Utilities::RemoveDoubleSpaces(storedName), Sex, Maternal_Halogroup, Paternal_Halogroup, ethnicity,
         RelativeMethods::toSortedSurnameList(SurnameList), StoredFamilyLocations(Locations),
         Utilities::RemoveDoubleSpaces(StringFunctions::toAlphanumeric(ContactName, allowed)),
         StringFunctions::NoDoubleQuote(Email), StringFunctions::NoDoubleQuote(Phone), DataSource, Status,
         Utilities::toMMDDYYYY(), StringFunctions::toAlphanumeric(UserDefined, QStringLiteral(".,-_")),
         isProfileRelative});
    if (newId < 0) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
    Id = newId;
    g_addedId = newId;
    // The key's row was read above: without one, the key is added at once.
    const bool keyAdded =
        keyRow ? AddMatchKeyRecord(DataSource, PrimaryKey, keyName) : InsertKeyRow(DataSource, PrimaryKey, Id, keyName);
    if (!keyAdded) return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
    if (!SecondaryKey.isEmpty() && SecondaryKey != PrimaryKey &&
        !AddMatchKeyRecord(DataSource, SecondaryKey, QString()))
      return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
    outcome = QStringLiteral("Added");
    // The new link carries the side already; without a link there is none to set.
    if (!noProfileLink && !AddProfileToRelative()) return fail(QString());
  } else {
    // 8. A known relative.
    RowSetPtr rs = RelativeMethods::ToRelative(Id);
    if (!rs && ReadState::LastReadFailed()) return fail(QString());
    if (rs) {
      RowSet& r = *rs;
      DatabaseRow before;  // the stored values of the columns changed
      auto stored = [&](const char* column) { return r.Column(QLatin1String(column)).StringValue(); };
      auto change = [&](const QString& column, const QVariant& value) {
        const QVariant old = r.Column(column).Value();
        if (old == value) return;
        before.Set(column, old);
        r.SetColumn(column, value);
      };
      auto fill = [&](const char* column, const QString& incoming) {
        change(QLatin1String(column), Utilities::UpdateValueIfEmpty(stored(column), incoming, true));
      };
      r.EditRow();
      fill("RelativeName", storedName);
      fill("Sex", StringFunctions::toAlpha(Sex, QString()));
      fill("MaternalHaplogroup", Maternal_Halogroup);
      fill("PaternalHaplogroup", Paternal_Halogroup);
      QString ethnicity = Utilities::UpdateValueIfEmpty(stored("Ethnicity"), StoredEthnicity(Ethnicity), true);
      ethnicity.replace(QLatin1Char(';'), crlf);
      change(QStringLiteral("Ethnicity"), ethnicity);
      fill("SurnameList", RelativeMethods::toSortedSurnameList(stored("SurnameList") + ';' + SurnameList));
      fill("FamilyLocations", StoredFamilyLocations(Locations));
      fill("ContactName", StringFunctions::toAlphanumeric(ContactName, allowed));
      change(QStringLiteral("ContactEmail"),
             StringFunctions::ToSortedListString(StringFunctions::NoDoubleQuote(stored("ContactEmail") + ';' + Email),
                                                 QStringLiteral(";")));
      fill("ContactPhone", Phone);
      if (r.Column(QStringLiteral("DataSource")).IntegerValue() != DataSource)
        change(QStringLiteral("DataSource"), qint64(0));
      if (Status > 0) change(QStringLiteral("Status"), Status);
      fill("UserDefined", StringFunctions::toAlphanumeric(UserDefined, QStringLiteral(".,-_")));
      // Only the profiles page clears the flag; an import may only set it.
      if (isProfileRelative && !r.Column(QStringLiteral("isProfileRelative")).BooleanValue())
        change(QStringLiteral("isProfileRelative"), qint64(1));
      if (!r.SaveRow()) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
      if (!before.IsEmpty()) {
        QStringList sets;
        for (const QString& c : before.Columns()) sets << Database::QuoteName(c) + QStringLiteral(" = ?");
        Params values = before.Values();
        values << Id;
        OnUndo(QStringLiteral("Update Relatives set %1 where Id = ?").arg(sets.join(QStringLiteral(", "))), values);
      }
      // The keys before the profile link: every write that can still undo
      // the person comes before the shared-match totals.
      if (!UpdateKeyName(PrimaryKey, DataSource, keyName)) return fail(QStringLiteral("Relative/UpdateKeyName"));
      if (!SecondaryKey.isEmpty() && SecondaryKey != PrimaryKey &&
          !AddMatchKeyRecord(DataSource, SecondaryKey, QString()))
        return fail(QStringLiteral("Relative/AddMatchKeyRecord"));
      if (!noProfileLink && !AddProfileToRelative()) return fail(QString());
      const QString code = Side.isEmpty() ? QString() : RelativeMethods::ToSideCode(Side);
      if (code == QLatin1String("M") || code == QLatin1String("P") || code == QLatin1String("B"))
        RelativeMethods::SetRelativeSide(Id, code, ProfileId);
      outcome = QStringLiteral("Updated");
    }
  }
  // 9. Links.
  if (!Family_Tree.isEmpty()) RelativeMethods::SaveFTLink(Id, DataSource, Family_Tree, true);
  if (!OtherLink.isEmpty() && ProfileId >= 0)
    RelativeMethods::UpdateProfileLink(Id, ProfileId, DataSource, OtherLink, false);
  if (!tx.Release()) return fail(QStringLiteral("Relative/AddRelativeToDatabase"));
  if (!outcome.isEmpty()) LogOutcome(outcome, keyName);
  return Id;
}
