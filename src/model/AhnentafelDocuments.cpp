/*
 * Finds, links, renames and deletes the narratives and working documents that belong to ancestor
 * groups. A DocumentPointers key of 0 or more decides which document a profile sees; without one,
 * the document stored under the profile itself is used. DocumentIndex applies this rule in memory
 * for whole lists, GetNarrative and GetDocumentation apply it by query for one entry. Link
 * resolves a document the same way and writes pointers to it for the profiles whose own relative
 * has an entry in the group.
 */
#include "model/AhnentafelRows.h"

#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelRowSupport.h"
#include "model/OwnRelatives.h"

namespace AhnentafelRows {

// ---------------------------------------------------------------- documents

bool DocumentIndex::Load(qint64 profileId) {
  *this = DocumentIndex();
  // GetData gives null both for no rows and for a failed read; ReadFailed tells them apart, so a
  // profile without pointers still loads.
  RowSetPtr p =
      GetData(QStringLiteral(
                  "Select GroupName, WorkingKey, NarrativeKey from DocumentPointers where ProfileId = ? Order By Id"),
              {profileId});
  if (ReadFailed(p)) return false;
  for (int i = 0; p && i < p->RowCount(); ++i) {
    const QString g = p->At(i, 0).StringValue().toLower();
    // Only the first pointer row of a group counts.
    if (narrativePointer_.contains(g) || workingPointer_.contains(g)) continue;
    // NULL is kept as -1, which the lookups read as "no pointer" and answer with the profile's own
    // document.
    narrativePointer_.insert(g, p->At(i, 2).IsNull() ? -1 : p->At(i, 2).IntegerValue());
    workingPointer_.insert(g, p->At(i, 1).IsNull() ? -1 : p->At(i, 1).IntegerValue());
  }
  RowSetPtr n = GetData(QStringLiteral("Select Id, ProfileId, GroupName from Narratives Order By Id"));
  if (ReadFailed(n)) return false;
  for (int i = 0; n && i < n->RowCount(); ++i) {
    const qint64 id = n->At(i, 0).IntegerValue();
    narratives_.insert(id);
    const qint64 owner = n->At(i, 1).IntegerValue();
    const QString g = n->At(i, 2).StringValue().toLower();
    // A narrative with owner -1 belongs to no single profile and serves all of them. The rows come
    // by Id, so the lowest Id wins, whether it is shared or the profile's own.
    if ((owner == profileId || owner == -1) && !ownNarrative_.contains(g)) ownNarrative_.insert(g, id);
  }
  RowSetPtr w = GetData(QStringLiteral("Select Id, ProfileId, Seq from WorkingDocuments Order By Id"));
  if (ReadFailed(w)) return false;
  for (int i = 0; w && i < w->RowCount(); ++i) {
    const qint64 id = w->At(i, 0).IntegerValue();
    workings_.insert(id);
    const qint64 seq = w->At(i, 2).IntegerValue();
    // Working documents are kept by entry number, not by group, and have no shared owner as
    // narratives do.
    if (w->At(i, 1).IntegerValue() == profileId && !ownWorking_.contains(seq)) ownWorking_.insert(seq, id);
  }
  return true;
}

// A pointer is final: if it names narrative 12 and 12 is gone, the answer is -1 even when the
// profile has its own narrative for the group. GetNarrative follows the same order, so change both
// together, or a list would offer a document that cannot be opened.
qint64 DocumentIndex::NarrativeId(const QString& group) const {
  const QString g = group.toLower();
  const qint64 key = narrativePointer_.value(g, -1);
  if (key >= 0) return narratives_.contains(key) ? key : -1;
  return ownNarrative_.value(g, -1);
}

// The group is used only to find a pointer; the fallback goes by number. With no pointer for the
// group, seq 6 gives the profile's first working document for entry 6.
qint64 DocumentIndex::DocumentationId(const QString& group, qint64 seq) const {
  // An old pointer with an empty group is never an ancestor's own.
  const qint64 key = group.trimmed().isEmpty() ? -1 : workingPointer_.value(group.toLower(), -1);
  if (key >= 0) return workings_.contains(key) ? key : -1;
  return ownWorking_.value(seq, -1);
}

namespace {
// The profile's first pointer row for the group.
RowSetPtr Pointer(qint64 profileId, const QString& group) {
  return GetData(QStringLiteral("Select * from DocumentPointers where ProfileId = ? and "
                                "lower(GroupName) = lower(?) Order By Id"),
                 {profileId, group});
}
}  // namespace

// Null means that nothing was found or the read failed. The return inside the key test ends the
// search even when the pointed narrative no longer exists, as in DocumentIndex::NarrativeId.
RowSetPtr GetNarrative(const std::shared_ptr<Profile>& profile, const QString& group) {
  const qint64 p = Profile::IdOf(profile);
  RowSetPtr ptr = Pointer(p, group);
  if (ptr && !ptr->Column(QStringLiteral("NarrativeKey")).IsNull()) {
    const qint64 key = ptr->Column(QStringLiteral("NarrativeKey")).IntegerValue();
    if (key >= 0) return GetData(QStringLiteral("Select * from Narratives where Id = ?"), {key});
  }
  return GetData(QStringLiteral("Select * from Narratives where (ProfileId = -1 or ProfileId = ?) and "
                                "lower(GroupName) = lower(?) Order By Id"),
                 {p, group});
}

// A blank group skips the pointer lookup, so an ungrouped ancestor gets only the document stored
// under its number.
RowSetPtr GetDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq) {
  const qint64 p = Profile::IdOf(profile);
  RowSetPtr ptr = group.trimmed().isEmpty() ? nullptr : Pointer(p, group);
  if (ptr && !ptr->Column(QStringLiteral("WorkingKey")).IsNull()) {
    const qint64 key = ptr->Column(QStringLiteral("WorkingKey")).IntegerValue();
    if (key >= 0) return GetData(QStringLiteral("Select * from WorkingDocuments where Id = ?"), {key});
  }
  return GetData(QStringLiteral("Select * from WorkingDocuments where ProfileId = ? and Seq = ? Order By Id"),
                 {p, seq});
}

// ---------------------------------------------------------------- documents

namespace {
// kind: true for reports (NarrativeKey), false for research documents.
int Link(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq, bool report) {
  // The document may itself be reached through a pointer, so a profile can pass on one it does not
  // own; k below is the document's Id, not the pointer's.
  RowSetPtr doc = report ? GetNarrative(profile, group) : GetDocumentation(profile, group, seq);
  if (!doc) {
    Utilities::ShowMsg(Owner(), report ? QStringLiteral("Add Confirmation Document first")
                                       : QStringLiteral("Add Documentation first"));
    return -1;
  }
  const qint64 k = doc->Column(QStringLiteral("Id")).IntegerValue();
  // Ungrouped ancestors share no name to link by, and a pointer with an
  // empty group would hand the document to every one of them.
  if (group.trimmed().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("0 profiles updated"));
    return 0;
  }
  // Null stands for no entries or a failed read; both end here with -1 and no count shown.
  RowSetPtr entries = GetData(QStringLiteral("Select RelativeId from Ahnentafels where GroupName = ?"), {group});
  if (!entries) return -1;
  // Profiles by their own relative, read once.
  const QHash<qint64, qint64> profiles = OwnRelatives::ReadOrEmpty().ByRelative(0);
  int count = 0;
  const QString keyColumn = report ? QStringLiteral("NarrativeKey") : QStringLiteral("WorkingKey");
  const Outcome o =
      InTransaction(report ? QStringLiteral("LinkConfirmation") : QStringLiteral("LinkDocumentation"), [&](bool&) {
        Database& db = *Db();
        for (int i = 0; i < entries->RowCount(); ++i) {
          // Most relatives need not be anyone's own relative; those without a profile give -1 and
          // are passed over.
          const qint64 p = profiles.value(entries->At(i, 0).IntegerValue(), -1);
          if (p < 0) continue;
          // Unlike GetData, Select returns an empty set when there are no rows, so null here can
          // only be a failed read.
          RowSetPtr own =
              report ? db.Select(QStringLiteral("Select Id from Narratives where ProfileId = ? and GroupName = ?"),
                                 {p, group})
                     : db.Select(QStringLiteral("Select Id from WorkingDocuments where ProfileId = ? and Seq = ?"),
                                 {p, seq});
          if (!own) return false;  // never write after a failed read
          // A profile with its own document keeps it. A pointer would take precedence and hide
          // that document.
          if (!own->IsEmpty()) continue;
          RowSetPtr ptr = db.Select(
              QStringLiteral("Select Id from DocumentPointers where ProfileId = ? and GroupName = ? Order By Id"),
              {p, group});
          if (!ptr) return false;
          bool ok;
          // An existing row changes in one column only, so a link to the other kind of document
          // stays. A new row gets -1 in the other column, which counts as no pointer.
          if (!ptr->IsEmpty()) {
            ok = db.Execute(
                QStringLiteral("Update DocumentPointers set ") + keyColumn + QStringLiteral(" = ? where Id = ?"),
                {k, ptr->At(0, 0).IntegerValue()});
          } else {
            ok = db.AddRow(QStringLiteral("DocumentPointers"),
                           DatabaseRow()
                               .Set(QStringLiteral("ProfileId"), p)
                               .Set(QStringLiteral("GroupName"), group)
                               .Set(QStringLiteral("WorkingKey"), report ? qint64(-1) : k)
                               .Set(QStringLiteral("NarrativeKey"), report ? k : qint64(-1))) >= 0;
          }
          if (!ok) return false;
          ++count;
        }
        return true;
      });
  if (o != Outcome::Done) return -1;
  Utilities::ShowMsg(Owner(), QString::number(count) + QStringLiteral(" profiles updated"));
  return count;
}
}  // namespace

int LinkConfirmation(const std::shared_ptr<Profile>& profile, const QString& group) {
  return Link(profile, group, -1, true);
}
int LinkDocumentation(const std::shared_ptr<Profile>& profile, const QString& group, qint64 seq) {
  return Link(profile, group, seq, false);
}

// ------------------------------------------------------------ confirmations

std::vector<ConfirmRow> ConfirmListRows(const std::shared_ptr<Profile>& profile, const Rows& rows) {
  std::vector<ConfirmRow> out;
  if (!profile) return out;
  // One index for the whole list replaces up to two queries for each row. A group that stands on
  // several rows is listed once for each of them.
  DocumentIndex index;
  if (!index.Load(profile->Id)) return out;
  for (const Row& r : rows) {
    const qint64 id = index.NarrativeId(r.cells[7]);
    if (id >= 0) out.push_back({r.cells[7], id});
  }
  return out;
}

// The document is looked up before the question, so one that is already gone is declined without
// asking.
Outcome DeleteConfirmation(qint64 narrativeId, const QString& group) {
  RowSetPtr rs = GetData(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return Outcome::Declined;
  if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Document?"),
                        QStringLiteral("Delete the confirmation document of ") + group + QStringLiteral("?"),
                        QStringLiteral("Profiles that share this document will no longer find it.")))
    return Outcome::Declined;
  // The pointers are cleared in the same transaction. A key left on the deleted Id would still
  // take precedence and keep a profile from falling back to its own narrative.
  return InTransaction(QStringLiteral("Delete Confirmation"), [&](bool&) {
    return Execute(QStringLiteral("Delete from Narratives where Id = ?"), {narrativeId}) &&
           Execute(QStringLiteral("Update DocumentPointers set NarrativeKey = -1 where NarrativeKey = ?"),
                   {narrativeId});
  });
}

// Writes only the narrative's GroupName, leaving DocumentPointers as it is. There is no
// transaction around the single update, so a failure is reported here.
bool RenameConfirmation(qint64 narrativeId, const QString& group) {
  RowSetPtr rs = GetData(QStringLiteral("Select Id from Narratives where Id = ?"), {narrativeId});
  if (!rs) return false;
  if (Execute(QStringLiteral("Update Narratives set GroupName = ? where Id = ?"), {group, narrativeId})) return true;
  FileMethods::myDatabaseException(QStringLiteral("ConfirmList"), Db()->LastError(), false);
  return false;
}

// A group can stand on several entries; the lowest number is returned, for example 6 when entries
// 6 and 12 share it. The answer is -1 without a profile, without a match or after a failed read.
qint64 ConfirmationSeq(const std::shared_ptr<Profile>& profile, const QString& group) {
  if (!profile) return -1;
  RowSetPtr rs = GetData(QStringLiteral("Select Seq from Ahnentafels where RelativeId = ? and lower(GroupName) = "
                                        "lower(?) Order By Seq, Id"),
                         {profile->RelativeId, group});
  return rs ? rs->At(0, 0).IntegerValue() : -1;
}

}  // namespace AhnentafelRows
