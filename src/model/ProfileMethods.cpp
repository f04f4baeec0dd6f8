/*
 * Answers questions about profiles and maintains the rows that link them to relatives and
 * segments. Most lookups go through GetData, whose null result covers both "no such row" and a
 * failed read; where the difference matters, the code asks LastFailed or LastReadFailed straight
 * afterwards. Deleting a profile and linking its segments each run inside one transaction, so a
 * failure part way leaves the database as it was. Both close that transaction before they send
 * their change event, so listeners read the final state.
 */
#include "model/ProfileMethods.h"

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/KitKeys.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Version.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"

namespace ProfileMethods {

namespace {

RowSetPtr ProfileRow(qint64 profileId) {
  return GetData(QStringLiteral("Select * from Profiles where Id = ?"), {profileId});
}

}  // namespace

// -1 stands both for a missing profile and for a profile whose RelativeId is null.
qint64 GetProfileRelativeId(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  if (!rs) return -1;
  const FieldValue v = rs->Column(QStringLiteral("RelativeId"));
  return v.IsNull() ? -1 : v.IntegerValue();
}

// Takes a relative's id, while ToProfileId, which differs in its first letter alone, takes a kit
// key and ends by calling this one.
qint64 toProfileId(qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Profiles where RelativeId = ?"), {relativeId});
  if (!rs) return -1;
  return rs->Column(QStringLiteral("Id")).IntegerValue();
}

qint64 ToProfileId(const QString& kitKey) {
  // The order decides which relative counts when several rows hold the same key: the one with the
  // lowest Id. If that relative has no profile the result is -1, and the later rows are not tried.
  RowSetPtr rs = GetData(QStringLiteral("Select RelativeId from MatchKeys where MatchKey = ? Order By Id"), {kitKey});
  if (!rs) return -1;
  return toProfileId(rs->Column(QStringLiteral("RelativeId")).IntegerValue());
}

QString ToStoredKitKey(const QString& sourceName, const QString& key) { return KitKeys::Form(sourceName, key); }

QString ToHeldKitKey(qint64 sourceCode, const QString& key) {
  // While an older file's kits are brought into their form, a row may
  // still hold the kit in another spelling.
  if (App().KitsPending()) return KitKeys::Stored(sourceCode, key);
  const QString stored = KitKeys::Form(sourceCode, key);
  // In a writable file the answer is settled here without a query: the standard form, or the key
  // as given where that form is empty. The lookups below serve a read-only file whose standard
  // form differs from the key.
  if (stored == key || stored.isEmpty() || !App().ReadOnly) return stored.isEmpty() ? key : stored;
  // A file the open could not bring into the one form may still hold the
  // kit as it was written.
  const RowSetPtr rs = GetData(
      QStringLiteral("Select Id from MatchKeys where MatchKey = ? and MatchSource = ? Limit 1"), {stored, sourceCode});
  // The standard form wins when it is present, and also when the read failed, since a failure does
  // not show that it is absent.
  if (rs || ReadState::LastReadFailed()) return stored;
  const RowSetPtr written = GetData(
      QStringLiteral("Select Id from MatchKeys where MatchKey = ? and MatchSource = ? Limit 1"), {key, sourceCode});
  // The key as given is used only if a row really holds it. With neither spelling in the table,
  // the answer is the standard form.
  return written ? key : stored;
}

// Selector 0 looks up by exact name and 5 by Id, both after trimming. Text that is no number under
// selector 5, or any other selector, gives null, just like a profile that does not exist.
RowSetPtr ToProfile(const QString& text, int selector) {
  const QString value = text.trimmed();
  if (selector == 0) return GetData(QStringLiteral("Select * from Profiles where Name = ?"), {value});
  if (selector == 5) {
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    return ok ? ProfileRow(id) : nullptr;
  }
  return nullptr;
}

QString ToProfileName(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  return rs ? rs->Column(QStringLiteral("Name")).StringValue() : QString();
}

QString ToProfileInitials(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  if (!rs) return QString();
  return rs->Column(QStringLiteral("ProfileInitials")).StringValue();
}

bool ToProfileImportExistingOnly(qint64 profileId) {
  RowSetPtr rs = ProfileRow(profileId);
  // A missing profile counts as not restricted to existing relatives.
  if (!rs) return false;
  return rs->Column(QStringLiteral("ImportExistingOnly")).BooleanValue();
}

bool IsOnlyProfile(qint64 relativeId, qint64 profileId) {
  // A relative without any link gives true, as no other profile holds it.
  RowSetPtr rs = GetData(QStringLiteral("Select ProfileId from ProfileToRelative where RelativeId = ?"), {relativeId});
  // A read that failed says nothing about the other profiles.
  if (!rs) return !ReadState::LastReadFailed();
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    // One link to another profile settles it: for profile 3, links to 3 and 7 give false, a single
    // link to 3 gives true.
    if (rs->Column(QStringLiteral("ProfileId")).IntegerValue() != profileId) return false;
  }
  return true;
}

namespace {

QString LinkText(qint64 profileId, qint64 relativeId, const QString& column) {
  // A negative id means that no profile is chosen, so the text is empty and no query runs.
  if (profileId < 0) return QString();
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                         {profileId, relativeId});
  return rs ? rs->Column(column).StringValue() : QString();
}

}  // namespace

QString GetProfileMRCANote(qint64 profileId, qint64 relativeId) {
  return LinkText(profileId, relativeId, QStringLiteral("MRCANote"));
}

QString GetProfileSide(qint64 profileId, qint64 relativeId) {
  return LinkText(profileId, relativeId, QStringLiteral("Side"));
}

std::vector<qint64> GetProfileRelatives(const std::shared_ptr<Profile>& profile, bool applyMinimum) {
  std::vector<qint64> ids;
  if (!profile) return ids;
  RowSetPtr rs = GetData(QStringLiteral("Select RelativeId from ProfileToRelative where ProfileId = ?"), {profile->Id});
  if (!rs) return ids;
  // Without options the minimum is 0, which no positive total falls below.
  const double minimum = App().Options ? static_cast<double>(App().Options->MinimumTotalCMS) : 0.0;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 id = rs->Column(QStringLiteral("RelativeId")).IntegerValue();
    if (applyMinimum) {
      // Stored totals, or the sum of the pair's segments where none is stored.
      const double shared = ICWMethods::toDNAShared(profile, id, profile->RelativeId);
      // A total of exactly 0 is kept although it is under the minimum. With a minimum of 20, a
      // relative sharing 15 is dropped, while those sharing 0 or 20 stay in the list.
      if (shared < minimum && shared != 0.0) continue;
    }
    ids.push_back(id);
  }
  return ids;
}

bool IsCurrentProfilesRelative(const std::shared_ptr<Profile>& current, qint64 relativeId) {
  if (!current) return false;
  // The outer join keeps a link even if its Relatives row is missing, so the link row alone
  // decides the answer.
  return GetData(QStringLiteral("Select ProfileToRelative.Id from ProfileToRelative left outer join Relatives "
                                "on Relatives.Id = ProfileToRelative.RelativeId "
                                "where ProfileToRelative.ProfileId = ? and ProfileToRelative.RelativeId = ?"),
                 {current->Id, relativeId}) != nullptr;
}

// Serves as the check before a relative is deleted: true means a profile is built on this
// relative. The message appears only in that case and only if asked for.
bool IsProfileRelative(qint64 relativeId, bool showMessage) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Profiles where RelativeId = ?"), {relativeId});
  if (!rs) return false;
  if (showMessage) {
    Utilities::ShowMsg(App().Main().Window(),
                       QStringLiteral("Cannot delete a Profile relative record.  Remove Profile first."));
  }
  return true;
}

QSet<qint64> ProfileRelativeIds(const QString& errorContext) {
  QSet<qint64> ids;
  if (!OpenDb()) return ids;
  RowSetPtr rs = Db()->Select(QStringLiteral("SELECT RelativeId FROM Profiles WHERE RelativeId IS NOT NULL"));
  // Here null is treated as an error and reported, while a table without matching rows passes
  // through the loop and gives an empty set. The caller gets an empty set either way.
  if (!rs) {
    FileMethods::myDatabaseException(errorContext, Db()->LastError(), false);
    return ids;
  }
  for (int i = 0; i < rs->RowCount(); ++i) ids.insert(rs->At(i, 0).IntegerValue());
  return ids;
}

bool isProfileGroup(const std::shared_ptr<Profile>& current, const QString& groupName) {
  if (!current) return false;
  return GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and lower(GroupName) = lower(?)"),
                 {current->RelativeId, groupName}) != nullptr;
}

bool isProfileSurname(const std::shared_ptr<Profile>& current, const QString& surname) {
  if (!current) return false;
  // The surname is brought into standard form and title case before the comparison, so it finds
  // rows whose StdSurname was stored in that same form.
  const QString std = Utilities::ToTitleCase(AhnentafelMethods::ToStdSurname(surname));
  RowSetPtr rs = GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and StdSurname = ?"),
                         {current->RelativeId, std});
  return rs != nullptr;
}

RowSetPtr ToProfileToRelative(qint64 relativeId, qint64 profileId) {
  // A negative profile id asks for the relative's links to all profiles, so the result may hold
  // several rows.
  if (profileId < 0) {
    return GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ?"), {relativeId});
  }
  return GetData(QStringLiteral("Select * from ProfileToRelative where RelativeId = ? and ProfileId = ?"),
                 {relativeId, profileId});
}

// Returns the value as given even when nothing was written, which happens for a negative profile
// id, an unlisted column or a missing link. An empty result for a value that is not empty means
// the save failed.
QString SetP2RField(qint64 relativeId, const QString& column, const QString& value, qint64 profileId) {
  static const QStringList kColumns = {QStringLiteral("FamilyGroup"), QStringLiteral("Relationship"),
                                       QStringLiteral("MRCANote"), QStringLiteral("Side")};
  if (profileId < 0) return value;
  QString name;
  for (const QString& c : kColumns) {
    // The caller's spelling is used just for the comparison; the name that goes on to SetColumn is
    // the one from the list.
    if (c.compare(column, Qt::CaseInsensitive) == 0) name = c;
  }
  if (name.isEmpty()) return value;  // not a text column of the link
  RowSetPtr rs = ToProfileToRelative(relativeId, profileId);
  if (!rs) return value;
  rs->EditRow();
  rs->SetColumn(name, value);
  if (!rs->SaveRow()) {
    FileMethods::myDatabaseException(QStringLiteral("SetP2RField"), Db()->LastError(), false);
    return QString();
  }
  return value;
}

// Unlike SetP2RField, this returns empty text when the column is not listed or the link is
// missing, so the caller can see that nothing was written.
QString SetProfile2MatchField(qint64 profileId, qint64 matchId, const QString& column, const QString& value) {
  // The columns a caller may write; the link's ids are not among them.
  static const QStringList kColumns = {QStringLiteral("Side"), QStringLiteral("GroupName"),
                                       QStringLiteral("isConfirmed"), QStringLiteral("isHidden")};
  QString name;
  for (const QString& c : kColumns) {
    if (c.compare(column, Qt::CaseInsensitive) == 0) name = c;
  }
  if (name.isEmpty()) return QString();
  RowSetPtr rs = GetData(QStringLiteral("Select * from ProfileToMatches where ProfileId = ? and MatchId = ?"),
                         {profileId, matchId});
  if (!rs) return QString();
  QString result = value;
  rs->EditRow();
  if (name == QLatin1String("Side")) {
    result = value.toUpper();
    // The length has to be tested as well, because contains is also true for empty text and for a
    // run such as "MP". So "m" is stored as "M", while "", "MP" and "x" all become "?".
    if (result.size() != 1 || !QStringLiteral("MPB?I").contains(result)) result = QStringLiteral("?");
    rs->SetColumn(name, result);
  } else if (name == QLatin1String("GroupName")) {
    rs->SetColumn(name, value);
  } else {
    // The two flags take their value from the word "true" in any case; other text, "1" and "yes"
    // included, stores false. The caller still gets back the text it passed in.
    rs->SetColumn(name, value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
  }
  if (!rs->SaveRow()) {
    FileMethods::myDatabaseException(QStringLiteral("SetProfile2MatchField"), Db()->LastError(), false);
    return QString();
  }
  return result;
}

// Removes the link between a relative and a profile once none of the profile's segment links names
// that relative. False means that nothing was removed.
bool RemoveRTP(qint64 relativeId, qint64 profileId) {
  if (profileId < 0) return false;
  RowSetPtr segments = GetData(QStringLiteral("Select Id from ProfileToMatches where ProfileId = ? and RelativeId = ?"),
                               {profileId, relativeId});
  // The profile still sees a segment of the relative, or that could not be read.
  if (segments || Db()->LastFailed()) return false;
  RowSetPtr link = ToProfileToRelative(relativeId, profileId);
  if (!link) return false;
  return dbExecute(QStringLiteral("Delete from ProfileToRelative where Id = ?"),
                   {link->Column(QStringLiteral("Id")).IntegerValue()});
}

// ---- Profile deletion

namespace {

// Every statement of the delete; false at the first failure (reported).
bool DeleteProfileRows(qint64 profileId) {
  RowSetPtr profile = ProfileRow(profileId);
  // A profile row that is merely absent does not stop the run: the statements below still remove
  // rows that carry its id.
  if (!profile && Db()->LastFailed()) return false;
  if (profile) {
    // The person's own relative stays, as an ordinary relative.
    RowSetPtr own = RelativeMethods::ToRelative(profile->Column(QStringLiteral("RelativeId")).IntegerValue());
    // A profile whose relative no longer exists can still be deleted; only a failed read ends the
    // run.
    if (!own && Db()->LastFailed()) return false;
    if (own) {
      own->EditRow();
      own->SetColumn(QStringLiteral("isProfileRelative"), false);
      if (!own->SaveRow()) {
        FileMethods::myDatabaseException(QStringLiteral("DeleteProfile"), Db()->LastError(), false);
        return false;
      }
    }
  }
  // Rows that refer to the profile go before its Profiles row.
  static const char* kStatements[] = {"DELETE FROM Gaps WHERE ProfileId = ?",
                                      "DELETE FROM FalsePositiveSegments WHERE ProfileId = ?",
                                      "DELETE FROM ImportList WHERE ProfileId = ?",
                                      "DELETE FROM ProfileToMatches WHERE ProfileId = ?",
                                      "DELETE FROM RelativeLinks WHERE ProfileId = ?",
                                      "DELETE FROM ProfileToRelative WHERE ProfileId = ?",
                                      "DELETE FROM WorkingDocuments WHERE ProfileId = ?",
                                      "DELETE FROM Narratives WHERE ProfileId = ?",
                                      "DELETE FROM Profiles WHERE Id = ?"};
  // Each statement has one placeholder, filled with the profile id. Stopping at the first failure
  // is enough, because the caller's transaction takes back the statements before it.
  for (const char* sql : kStatements) {
    if (!dbExecute(QString::fromLatin1(sql), {profileId})) return false;
  }
  return true;
}

}  // namespace

Deletion DeleteProfile(qint64 profileId, const std::shared_ptr<Profile>& current) {
  Application& app = App();
  if (!Db() || !app.isConnected) return Deletion::Failed;
  MainHooks& main = app.Main();
  // Worked out before the delete, because the event and the reload of the names run before the
  // return and may replace the profile that current refers to.
  const bool wasCurrent = current && current->Id == profileId;
  main.SetWaitCursor(true);
  bool ok = false;
  {
    // The block sets the lifetime of the transaction: it must end, by commit or rollback, before
    // the event below makes others read the tables.
    Transaction tx(*Db());
    if (!tx.IsActive()) {
      FileMethods::myDatabaseException(QStringLiteral("DeleteProfile"), Db()->LastError(), false);
    } else if (DeleteProfileRows(profileId)) {
      ok = tx.Commit();
      if (!ok) FileMethods::myDatabaseException(QStringLiteral("DeleteProfile"), Db()->LastError(), false);
    }
  }  // a failed delete is rolled back here
  // Sent after a failed delete too, and the names are reloaded as well, so the display is brought
  // in line with the database in both cases.
  Q_EMIT app.Events().ProfilesChanged();
  main.LoadProfileNames();
  main.SetWaitCursor(false);
  if (!ok) return Deletion::Failed;
  return wasCurrent ? Deletion::CurrentDeleted : Deletion::Deleted;
}

// ---- Linking existing segments and relatives to a profile

namespace {

// Adds one link row; the add-row operation does not report its own error.
bool AddLinkRow(const QString& table, const DatabaseRow& row) {
  // A new row gives a result of 0 or more; a negative one means the insert failed.
  if (Db()->AddRow(table, row) >= 0) return true;
  FileMethods::myDatabaseException(QStringLiteral("LinkProfileSegments"), Db()->LastError(), false);
  return false;
}

// Adds a segment link for every segment of the rows that has none yet.
bool AddP2M(qint64 profileId, const RowSetPtr& segments, qint64 relativeId) {
  // No rows means there is nothing to link, which is success; a failed read is not.
  if (!segments) return !Db()->LastFailed();
  for (segments->MoveToFirstRow(); !segments->AfterLastRow(); segments->MoveToNextRow()) {
    const qint64 matchId = segments->Column(QStringLiteral("Id")).IntegerValue();
    // Looking for each link first makes a repeated run harmless: an existing link keeps its side,
    // group and flags, and no second one is added.
    RowSetPtr link = GetData(QStringLiteral("Select Id from ProfileToMatches where ProfileId = ? and MatchId = ?"),
                             {profileId, matchId});
    if (link) continue;
    if (Db()->LastFailed()) return false;
    DatabaseRow row;
    // A new link starts undecided, with "?" as its side, which is also what SetProfile2MatchField
    // falls back to.
    row.Set(QStringLiteral("ProfileId"), profileId)
        .Set(QStringLiteral("MatchId"), matchId)
        .Set(QStringLiteral("RelativeId"), relativeId)
        .Set(QStringLiteral("Side"), QStringLiteral("?"))
        .Set(QStringLiteral("GroupName"), QString())
        .Set(QStringLiteral("isConfirmed"), false)
        .Set(QStringLiteral("isHidden"), false);
    if (!AddLinkRow(QStringLiteral("ProfileToMatches"), row)) return false;
  }
  return true;
}

// The profile's own relative and every relative at the other end of one of
// its segments (any chromosome), ascending, each once.
bool Candidates(qint64 relativeId, QList<qint64>* ids) {
  // Added first so that the profile's own relative gets a link even if it has no segments at all.
  ids->append(relativeId);
  // A segment names its two relatives in either order, so both columns are searched. Union All
  // keeps repeats, which the sorting step then removes: for relative 5 with segments shared with
  // 9, 3 and 9, the list becomes 3, 5, 9.
  RowSetPtr rs = GetData(QStringLiteral("Select RelativeId2 from Matches where RelativeId1 = ? Union All "
                                        "Select RelativeId1 from Matches where RelativeId2 = ?"),
                         {relativeId, relativeId});
  if (!rs && Db()->LastFailed()) return false;
  if (rs) {
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) ids->append(rs->ColumnAt(0).IntegerValue());
  }
  *ids = StringFunctions::ToSortedIntegerList(*ids);
  return true;
}

// Both passes; the number of relatives linked, or -1 after a database error.
qint64 LinkAll(qint64 profileId, qint64 relativeId, const std::function<void(qint64)>& summarize,
               const LinkProgress& progress) {
  Application& app = App();
  QList<qint64> ids;
  if (!Candidates(relativeId, &ids)) return -1;
  // Both passes take one step for each relative, so 3 relatives make a total of 6.
  const int total = static_cast<int>(ids.size()) * 2;
  int done = 0;
  auto step = [&] {
    ++done;
    if (progress) progress(done, total);
    // The status text changes at every 50th step and at the last one: with a total of 120 that is
    // at 50, 100 and 120. The progress callback, if given, gets every step.
    if (done % 50 == 0 || done == total) {
      app.Main().SetStatus(QStringLiteral("Linking segments to profile: %1 of %2").arg(done).arg(total));
    }
  };

  qint64 linked = 0;
  // The first pass links the relatives themselves. Just the links added now are counted, so
  // running it again with no new segments returns 0.
  for (qint64 id : ids) {
    RowSetPtr link = GetData(QStringLiteral("Select Id from ProfileToRelative where ProfileId = ? and RelativeId = ?"),
                             {profileId, id});
    if (!link) {
      if (Db()->LastFailed()) return -1;
      DatabaseRow row;
      row.Set(QStringLiteral("ProfileId"), profileId)
          .Set(QStringLiteral("RelativeId"), id)
          .Set(QStringLiteral("Side"), QString())
          .Set(QStringLiteral("FamilyGroup"), QString())
          .Set(QStringLiteral("MRCANote"), QString());
      if (!AddLinkRow(QStringLiteral("ProfileToRelative"), row)) return -1;
      ++linked;
    }
    step();
  }

  for (qint64 id : ids) {
    // The profile's own relative has no segment pair to look up, but its step still counts, or the
    // progress would stop one short of the total.
    if (id != relativeId) {
      // The pair may be stored either way round, so each direction has its own query. Rows with a
      // Chr of 0 or less are left out here, though Candidates accepts them: a relative known only
      // from such rows is linked without any segment links.
      const RowSetPtr forward =
          GetData(QStringLiteral("Select Id from Matches where Chr > 0 and RelativeId1 = ? and RelativeId2 = ?"),
                  {relativeId, id});
      if (!AddP2M(profileId, forward, id)) return -1;
      const RowSetPtr backward =
          GetData(QStringLiteral("Select Id from Matches where Chr > 0 and RelativeId2 = ? and RelativeId1 = ?"),
                  {relativeId, id});
      if (!AddP2M(profileId, backward, id)) return -1;
      // Runs once this relative's segment links exist, and inside the same transaction, so its
      // database work is rolled back with the rest. It returns nothing, which is why its failure
      // is looked for through LastFailed.
      if (summarize) summarize(id);
      if (Db()->LastFailed()) return -1;
    }
    step();
  }
  return linked;
}

}  // namespace

// Returns the number of relatives newly linked, 0 if all were linked already, or -1 if the run
// could not start or was rolled back.
qint64 LinkProfileSegments(qint64 profileId, qint64 relativeId, const std::function<void(qint64)>& summarize,
                           const LinkProgress& progress) {
  if (profileId == -1 || relativeId == -1) return -1;
  Application& app = App();
  if (!Db() || !app.isConnected) return -1;
  MainHooks& main = app.Main();
  main.SetWaitCursor(true);
  qint64 linked = -1;
  {
    // Every failure inside the run has been reported where it happened.
    Transaction tx(*Db());
    if (!tx.IsActive()) {
      FileMethods::myDatabaseException(QStringLiteral("LinkProfileSegments"), Db()->LastError(), false);
    } else {
      linked = LinkAll(profileId, relativeId, summarize, progress);
      // A failed run skips the commit, and a failed commit turns the count back into -1, so a
      // count of 0 or more means the links are stored.
      if (linked >= 0 && !tx.Commit()) {
        FileMethods::myDatabaseException(QStringLiteral("LinkProfileSegments"), Db()->LastError(), false);
        linked = -1;
      }
    }
  }                                        // a failed run is rolled back here
  main.SetStatus(Version::LegalNotice());  // the resting text, not a blank line
  Q_EMIT app.Events().RelativesChanged();
  // The wait cursor is cleared on this path as well as after the message, as both ways out must
  // restore it.
  if (linked < 0) {
    main.SetWaitCursor(false);
    return -1;
  }
  Utilities::ShowMsg(main.Window(), QString::number(linked) + QStringLiteral(" relatives connected to profile"));
  main.SetWaitCursor(false);
  return linked;
}

}  // namespace ProfileMethods
