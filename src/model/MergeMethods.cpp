/*
 * Folds one relative into another and supplies the field list and display texts for choosing what
 * to keep. MergeRelatives drives the work in one transaction: it walks the ticked fields, moves
 * the keys, saves the kept row, runs the Merge steps and deletes the from relative last. The steps
 * open no transaction themselves and return false on a failure, which makes the driver roll back
 * everything. Errors reported along the way gather in HeldErrors, and the first one is shown after
 * the rollback. Links, segments and totals move only when the choice says both records are the
 * same person.
 */
#include "model/MergeMethods.h"

#include <QHash>
#include <cmath>
#include <memory>

#include "common/FileMethods.h"
#include "common/ReadState.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/CommitBeside.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/ICWMethods.h"
#include "model/Match.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"

namespace MergeMethods {

namespace {

const QString kEol = QStringLiteral("\r\n");

// A step failed without a reported database error: keep the engine's last
// message when there is one, else say which step.
void NoteFailure(FileMethods::HeldErrors& held, const char* step) {
  // An error already held is the earlier cause and must stay the one reported. The made-up error
  // with code -1 ensures that a failed step never ends without a message.
  if (held.Any()) return;
  DatabaseError e = Db()->LastError();
  if (!e.IsError()) e = {-1, QStringLiteral("%1 failed").arg(QLatin1String(step))};
  held.Hold(e);
}

// The row of a relative: nothing when there is none; ok false when the
// read failed.
RowSetPtr RelativeRow(qint64 id, bool* ok) {
  // A null result has two meanings here, so callers must test ok first: true means that the
  // relative does not exist, false that the query failed.
  RowSetPtr rs = Db()->Select(QStringLiteral("Select * from Relatives where Id = ?"), {id});
  *ok = rs != nullptr;
  if (!rs || rs->IsEmpty()) return nullptr;
  return rs;
}

// Lets through only names that are plain Relatives columns to be copied or joined. The names end
// up in the text of an SQL update, so they must come from MergeFields. ResearchNotes and
// Ahnentafel are left out because their data lives in other tables and has its own moving steps.
bool IsValueField(const QString& name) {
  for (const FieldData& f : MergeFields())
    if (!f.isP2R && f.FieldName == name && name != QLatin1String("ResearchNotes")) return true;
  return false;
}

// Changes the owner of the existing note rows instead of copying them, so no note is joined to
// another and each keeps its own row. A moved note "x" from relative "A" then reads "*** Merged
// from A ***", a line end, and "x".
bool MoveNotes(qint64 from, qint64 to, const QString& fromName) {
  Database& db = *Db();
  RowSetPtr notes = db.Select(QStringLiteral("Select Id, ResearchNotes from RelativeNotes where RelativeId = ? "
                                             "Order By DateCreated DESC, DateUpdated DESC, Id DESC"),
                              {from});
  if (!notes) return false;
  const QString header =
      QStringLiteral("*** Merged from ") + fromName + QStringLiteral(" ***") + RelativePageData::LineEnd();
  for (int i = 0; i < notes->RowCount(); ++i) {
    const QString text = notes->At(i, 1).StringValue();
    if (text.isEmpty()) continue;  // left behind, deleted with the from relative
    if (!db.Execute(QStringLiteral("Update RelativeNotes set RelativeId = ?, ResearchNotes = ? where Id = ?"),
                    {to, header + text, notes->At(i, 0).Value()}))
      return false;
  }
  return true;
}

}  // namespace

// The order here is the order of the field walk. The display names also steer the merge:
// IsJoinedField looks for "merge" in them, so rewording a label can turn a joined field into an
// overwritten one. The third value, true, marks a field whose data is not a Relatives column.
const std::vector<FieldData>& MergeFields() {
  static const std::vector<FieldData> fields = {
      {QStringLiteral("RelativeName"), QStringLiteral("Relative Name")},
      {QStringLiteral("ContactName"), QStringLiteral("Contact Name")},
      {QStringLiteral("ContactPhone"), QStringLiteral("Contact Phone")},
      {QStringLiteral("ContactEmail"), QStringLiteral("Contact Email (merge)")},
      {QStringLiteral("Sex"), QStringLiteral("Gender")},
      {QStringLiteral("MaternalHaplogroup"), QStringLiteral("Maternal Haplogroup")},
      {QStringLiteral("PaternalHaplogroup"), QStringLiteral("Paternal Haplogroup")},
      {QStringLiteral("Ethnicity"), QStringLiteral("Ethnicity")},
      {QStringLiteral("UserDefined"), QStringLiteral("Other")},
      {QStringLiteral("SurnameList"), QStringLiteral("Surname List (merge)")},
      {QStringLiteral("FamilyLocations"), QStringLiteral("Family Locations (merge)")},
      {QStringLiteral("ResearchNotes"), QStringLiteral("Research Notes (merge)")},
      {QStringLiteral("Ahnentafel"), QStringLiteral("Ahnentafel"), true},
  };
  return fields;
}

bool IsJoinedField(const FieldData& field) {
  return field.DisplayName.contains(QLatin1String("merge"), Qt::CaseInsensitive);
}

// The kept value goes first, then a semicolon, then the from value, and the list function for that
// field sorts the result. If one side is empty, the joined text starts or ends with the semicolon,
// so the list function meets an empty entry.
QString JoinedValue(const QString& fieldName, const QString& keptValue, const QString& fromValue) {
  const QString joined = keptValue + QLatin1Char(';') + fromValue;
  if (fieldName == QLatin1String("SurnameList")) return RelativeMethods::toSortedSurnameList(joined);
  return StringFunctions::ToSortedListString(joined, QStringLiteral(";"));
}

// ------------------------------------------------------------- the merge

void MergeRelatives(qint64 from, qint64 to, const MergeChoice& choice, std::function<void(MergeOutcome)> then) {
  // Refusals are decided before anything is written. The outcome is handed to then, not returned:
  // early exits call it directly, while a completed merge leaves the call to the commit's
  // callback, so callers must not treat the return of this function as the end of the merge.
  Application& app = App();
  if (!OpenDb() || from == to || from < 0 || to < 0 || app.RefuseWhenReadOnly()) return then(MergeOutcome::Refused);
  Database& db = *Db();
  DatabaseError error;
  // Open once every step has been written: the commit follows.
  std::unique_ptr<Transaction> tx;
  {
    // While held exists, errors reported by the called services collect in it. The inner block
    // ends its life before the chosen error is reported further down.
    FileMethods::HeldErrors held;
    // The result must be read together with tx. False means failure; true with tx set means
    // everything is written and awaits the commit; true without tx means there was nothing to
    // merge or the from relative is a profile's own, which becomes Refused.
    auto run = [&]() -> bool {
      bool ok = false;
      const RowSetPtr f = RelativeRow(from, &ok);
      if (!ok) return false;
      const RowSetPtr t = RelativeRow(to, &ok);
      if (!ok) return false;
      if (!f || !t) return true;  // gone meanwhile: nothing to merge
      // A profile's own relative may not be merged away, as its profile refers to it. GetData also
      // gives null after a failed read, so held has to be checked before the answer is used.
      const bool fromIsProfile =
          GetData(QStringLiteral("Select Id from Profiles where RelativeId = ?"), {from}) != nullptr;
      if (held.Any()) return false;
      if (fromIsProfile) return true;

      // Begun only after all refusals, so a refused merge has nothing to roll back.
      tx = std::make_unique<Transaction>(db);
      if (!tx->IsActive()) return false;

      // The field walk, in the form's order.
      QStringList columns;
      // Runs parallel to columns: entry i is the value of column i. The lists are later bound by
      // position, so they may only be changed through set, which replaces the value of a column
      // already listed instead of naming it twice in the update.
      QVariantList values;
      auto set = [&](const QString& column, const QVariant& value) {
        const int i = columns.indexOf(column);
        if (i >= 0) values[i] = value;
        else {
          columns << column;
          values << value;
        }
      };
      // Reads the value as the merge has it so far: a pending one from the lists first, else the
      // stored one of the kept row.
      auto kept = [&](const QString& column) {
        const int i = columns.indexOf(column);
        return i >= 0 ? values[i].toString() : t->Column(column).StringValue();
      };
      for (const FieldData& field : MergeFields()) {
        const QString& name = field.FieldName;
        // ContactEmail is merged whether it was ticked or not. It is a joined field, so the kept
        // relative's value goes into the result too.
        const bool ticked = name == QLatin1String("ContactEmail") || choice.Ticked.contains(name);
        if (!ticked) continue;
        if (field.isP2R) {
          if (!MergeAhnentafel(from, to)) return NoteFailure(held, "MergeAhnentafel"), false;
          continue;
        }
        if (name == QLatin1String("ResearchNotes")) {
          if (!MoveNotes(from, to, f->Column(QStringLiteral("RelativeName")).StringValue()))
            return NoteFailure(held, "moving the notes"), false;
          continue;
        }
        if (!IsValueField(name)) continue;
        // A ticked field that is not joined takes the from value even when that is empty, which
        // clears the kept one.
        const QString fromValue = f->Column(name).StringValue();
        if (IsJoinedField(field)) set(name, JoinedValue(name, kept(name), fromValue));
        else set(name, fromValue);
      }
      // One person known from two different sources no longer belongs to either alone: sources 2
      // and 5 give 0, while 2 and 2 leave the column out of the update.
      if (choice.SamePerson() && t->Column(QStringLiteral("DataSource")).IntegerValue() !=
                                     f->Column(QStringLiteral("DataSource")).IntegerValue())
        set(QStringLiteral("DataSource"), qint64(0));

      // The keys.
      const bool keys =
          choice.SamePerson()
              ? db.Execute(QStringLiteral("Update MatchKeys set RelativeId = ? where RelativeId = ?"), {to, from})
              : db.Execute(QStringLiteral("Update MatchKeys set RelativeId = ?, isPrimaryKey = 0 where RelativeId = ?"),
                           {to, from});
      // All keys move in both cases. For different persons they also lose isPrimaryKey, so a
      // lookup of the primary key still finds the kept relative's own and not a moved one.
      if (!keys) return NoteFailure(held, "moving the keys"), false;

      // The kept row: every column name comes from the merge fields.
      QStringList assignments;
      for (const QString& c : columns) assignments << Database::QuoteName(c) + QStringLiteral(" = ?");
      if (!assignments.isEmpty()) {
        // The id goes last because its placeholder does. With two columns the statement has three
        // placeholders, filled by the first value, the second value and to.
        QVariantList params = values;
        params << to;
        if (!db.Execute(
                QStringLiteral("Update Relatives set %1 where Id = ?").arg(assignments.join(QStringLiteral(", "))),
                params))
          return NoteFailure(held, "saving the kept relative"), false;
      }

      // The moving steps read rows that still belong to the from relative, so the deletion must
      // follow all of them. Whatever they leave behind is not carried over. held is tested beside
      // the deletion's result, since a service may report an error there.
      if (!MergeLinks(from, to, choice)) return NoteFailure(held, "MergeLinks"), false;
      if (!MergeMatches(from, to, choice)) return NoteFailure(held, "MergeMatches"), false;
      if (!MergeP2R(from, to, choice)) return NoteFailure(held, "MergeP2R"), false;
      if (!RelativeMethods::DeleteRelative(from, false) || held.Any())
        return NoteFailure(held, "DeleteRelative"), false;
      return true;
    };
    const bool ok = run();
    if (!ok || held.Any()) {
      tx.reset();  // rolled back, keeping the error
      error = held.Any() ? held.First() : db.LastError();
      if (!error.IsError()) error = {-1, QStringLiteral("merge failed")};
    }
  }
  if (error.IsError()) {
    FileMethods::myDatabaseException(QString(), error, false);
    return then(MergeOutcome::Failed);
  }
  // No error and no transaction: run stopped at one of its checks without writing.
  if (!tx) return then(MergeOutcome::Refused);
  // A merge of a relative with many segments commits many pages.
  CommitBeside(std::move(tx), QStringLiteral("Merge Relatives"), [then = std::move(then)](bool committed) {
    if (committed) return then(MergeOutcome::Merged);
    // The connection is looked up again because the callback may run when the earlier one is no
    // longer open.
    DatabaseError failed = Db() ? Db()->LastError() : DatabaseError{};
    if (!failed.IsError()) failed = {-1, QStringLiteral("commit failed")};
    FileMethods::myDatabaseException(QString(), failed, false);
    then(MergeOutcome::Failed);
  });
}

// ------------------------------------------------------ the moving steps

bool MergeAhnentafel(qint64 from, qint64 to) {
  // With equal ids the delete below would remove the relative's only ancestors and leave nothing
  // to move.
  if (from == to) return true;
  Database& db = *Db();
  // The row with Seq 1 decides whether the from relative has a tree to offer. Without it the kept
  // tree is not touched; with it the kept tree is replaced as a whole, since mixing rows of two
  // trees would give positions twice.
  RowSetPtr own =
      db.Select(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and Seq = 1 Limit 1"), {from});
  if (!own) return false;
  if (own->IsEmpty()) return true;  // the kept ancestors stay
  if (!db.Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {to})) return false;
  return db.Execute(QStringLiteral("Update Ahnentafels set RelativeId = ? where RelativeId = ?"), {to, from});
}

// Copies web links for the same person, first the tree links (profile -1), then those of each
// profile. The kept relative's link wins wherever it has one for the same source, so only gaps are
// filled. As a source, -1 asks for the links of every source.
bool MergeLinks(qint64 from, qint64 to, const MergeChoice& choice) {
  if (!choice.SamePerson() || from == to) return true;
  FileMethods::HeldErrors held;  // the services report through it
  // Tree links fill only the sources the kept relative lacks.
  if (RowSetPtr tree = RelativeMethods::ToRelativeLinks(from, -1, -1)) {
    for (int i = 0; i < tree->RowCount(); ++i) {
      const qint64 source = tree->At(i, QStringLiteral("DataSource")).IntegerValue();
      // Null can mean no link or a failed read. The check on the next line must follow directly,
      // before another read replaces that state; otherwise a failed read would be taken for a gap
      // and filled.
      if (RelativeMethods::ToRelativeLinks(to, -1, source)) continue;
      if (ReadState::LastReadFailed()) return false;
      RelativeMethods::SaveFTLink(to, source, tree->At(i, QStringLiteral("TheURL")).StringValue(), false);
      if (held.Any()) return false;
    }
  } else if (ReadState::LastReadFailed()) {
    return false;
  }
  RowSetPtr profiles = Db()->Select(QStringLiteral("Select Id from Profiles Order By Id"));
  if (!profiles) return false;
  for (int p = 0; p < profiles->RowCount(); ++p) {
    const qint64 profileId = profiles->At(p, 0).IntegerValue();
    RowSetPtr links = RelativeMethods::ToRelativeLinks(from, profileId, -1);
    if (!links) {
      if (ReadState::LastReadFailed()) return false;
      continue;
    }
    for (int i = 0; i < links->RowCount(); ++i) {
      const qint64 source = links->At(i, QStringLiteral("DataSource")).IntegerValue();
      const QString url = links->At(i, QStringLiteral("TheURL")).StringValue();
      if (RelativeMethods::ToRelativeLinks(to, profileId, source)) continue;
      if (ReadState::LastReadFailed()) return false;
      if (url.isEmpty()) continue;
      RelativeMethods::UpdateProfileLink(to, profileId, source, url, false);
      if (held.Any()) return false;
    }
  }
  return !held.Any();
}

// Stores the from relative's segments again under the kept relative instead of changing the ids in
// place, because a segment may overlap one the kept relative already has and must then widen it.
// The researcher's marks are read beforehand and put on the resulting links. Shared totals come
// last, once all segments are in place. The old rows are not changed here.
bool MergeMatches(qint64 from, qint64 to, const MergeChoice& choice) {
  if (!choice.SamePerson() || from == to) return true;
  Database& db = *Db();
  RowSetPtr segments =
      db.Select(QStringLiteral("Select Id, RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs "
                               "from Matches where RelativeId1 = ?1 OR RelativeId2 = ?1 Order By Id"),
                {from});
  if (!segments) return false;
  // The researcher's marks on each of the from relative's segments, by segment.
  struct Mark {
    qint64 profileId;
    QVariant side, group, confirmed, hidden;
  };
  QHash<qint64, QList<Mark>> marks;
  if (!segments->IsEmpty()) {
    RowSetPtr links = db.Select(
        QStringLiteral(
            "Select MatchId, ProfileId, Side, GroupName, isConfirmed, isHidden from ProfileToMatches "
            "where MatchId in (Select Id from Matches where RelativeId1 = ?1 OR RelativeId2 = ?1) Order By Id"),
        {from});
    if (!links) return false;
    for (int i = 0; i < links->RowCount(); ++i)
      marks[links->At(i, 0).IntegerValue()].append({links->At(i, 1).IntegerValue(), links->At(i, 2).Value(),
                                                    links->At(i, 3).Value(), links->At(i, 4).Value(),
                                                    links->At(i, 5).Value()});
  }
  FileMethods::HeldErrors held;
  // One writer serves the whole loop, so its statements are prepared and the profiles read only
  // once.
  SegmentWriter writer;
  if (!segments->IsEmpty() && !writer.IsValid()) return false;
  Statement mark =
      db.Prepare(QStringLiteral("Update ProfileToMatches set Side = ?, GroupName = ?, isConfirmed = ?, isHidden = ? "
                                "where MatchId = ? and ProfileId = ?"));
  if (!segments->IsEmpty() && !mark.IsValid()) return false;
  // A widened kept segment whose link says nothing yet ("?" or the same
  // side, no group, not confirmed) takes the going link's side, group and
  // confirmation; a link assigned otherwise keeps its own.
  Statement keptLink =
      db.Prepare(QStringLiteral("Select Id, Side, GroupName, isConfirmed from ProfileToMatches where MatchId = ? and "
                                "ProfileId = ? Order By Id Limit 1"));
  Statement assign =
      db.Prepare(QStringLiteral("Update ProfileToMatches set Side = ?, GroupName = ?, isConfirmed = ? where Id = ?"));
  if (!segments->IsEmpty() && (!keptLink.IsValid() || !assign.IsValid())) return false;
  // Blanks around the texts do not count: side " ? " with an empty group is unassigned, while side
  // "?" with group "G" is not.
  auto unassigned = [](const QString& side, const QString& group) {
    return (side.trimmed().isEmpty() || side.trimmed() == QLatin1String("?")) && group.trimmed().isEmpty();
  };
  auto takeMarks = [&](qint64 segmentId, qint64 keptId) {
    for (const Mark& k : marks.value(segmentId)) {
      // A link with neither side nor group has nothing to hand over, so its confirmation alone is
      // not carried to the kept link.
      if (unassigned(k.side.toString(), k.group.toString())) continue;
      keptLink.Reset();
      if (!keptLink.BindAll({keptId, k.profileId})) return false;
      const bool found = keptLink.Next();
      if (keptLink.Failed()) return false;
      const qint64 linkId = found ? keptLink.Int(0) : -1;
      const QString keptSide = found ? keptLink.Text(1).trimmed() : QString();
      // Say the going link has side "A", group "G". A kept link with "?" or "A", no group and no
      // confirmation is open and takes all three values. One with side "B", with any group, or
      // already confirmed is closed. Without a kept link, open is false, so the -1 in linkId never
      // reaches the update.
      const bool open = found && keptLink.Int(3) == 0 &&
                        (unassigned(keptSide, keptLink.Text(2)) ||
                         (keptLink.Text(2).trimmed().isEmpty() && keptSide == k.side.toString().trimmed()));
      // All columns have been read by now; the reset ends this read before the same table is
      // written.
      keptLink.Reset();
      if (!open) continue;
      assign.Reset();
      if (!assign.BindAll({k.side, k.group, k.confirmed, linkId}) || !assign.Execute()) return false;
    }
    return true;
  };
  for (int i = 0; i < segments->RowCount(); ++i) {
    const qint64 r1 = segments->At(i, 1).IntegerValue(), r2 = segments->At(i, 2).IntegerValue();
    // Replacing from by to in such a segment would join the kept relative to itself.
    if (r1 == to || r2 == to) continue;  // the pair's own segment is not moved
    const qint64 other = r1 == from ? r2 : r1;
    if (other == from) continue;  // a segment of the relative with itself
    Match m;
    m.RelativeId1 = r1 == from ? to : r1;
    m.RelativeId2 = r1 == from ? r2 : to;
    m.MatchSource = segments->At(i, 3).IntegerValue();
    m.Chr = static_cast<int>(segments->At(i, 4).IntegerValue());
    m.StartPoint = segments->At(i, 5).DoubleValue();
    m.EndPoint = segments->At(i, 6).DoubleValue();
    m.cMS = segments->At(i, 7).DoubleValue();
    // Replacing an id can break the rule that the lower one comes first. With from 7 and to 3, the
    // segment (5, 7) becomes (5, 3) and Swap makes it (3, 5), the order in which the pair is
    // stored and looked up.
    m.Swap();
    if (m.MatchMerged(false, &writer)) {
      // MatchMerged also returns true after a database error, so its text must be tested before Id
      // is used as the widened row.
      if (m.ErrorMsg == QLatin1String("Match Merge Error") || held.Any()) return false;
      if (!takeMarks(segments->At(i, 0).IntegerValue(), m.Id)) return false;
      continue;
    }
    if (held.Any()) return false;
    m.SNPs = segments->At(i, 8).IntegerValue();
    if (!m.AddMatchToDatabase(&writer) || held.Any()) return false;
    // The new links do not carry the old marks yet, so they are written here, isHidden included.
    // The update finds links by segment and profile: a mark whose profile has no link to the new
    // segment changes no row, and that is not a failure.
    for (const Mark& k : marks.value(segments->At(i, 0).IntegerValue())) {
      mark.Reset();
      if (!mark.BindAll({k.side, k.group, k.confirmed, k.hidden, m.Id, k.profileId}) || !mark.Execute()) return false;
    }
  }

  RowSetPtr totals = db.Select(
      QStringLiteral("Select RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment from ICWs "
                     "where RelativeId1 = ?1 OR RelativeId2 = ?1 Order By Id"),
      {from});
  if (!totals) return false;
  for (int i = 0; i < totals->RowCount(); ++i) {
    const qint64 r1 = totals->At(i, 0).IntegerValue(), r2 = totals->At(i, 1).IntegerValue();
    if (r1 == to || r2 == to) continue;
    if ((r1 == from ? r2 : r1) == from) continue;
    // UpdateICW keeps the larger figures, so totals the kept relative already has with the same
    // third relative are not lowered: 25 cM moved onto 40 cM leaves 40.
    if (!ICWMethods::UpdateICW(r1 == from ? to : r1, r1 == from ? r2 : to, totals->At(i, 4).IntegerValue(),
                               totals->At(i, 3).DoubleValue(), totals->At(i, 5).DoubleValue(),
                               totals->At(i, 2).IntegerValue(), false) ||
        held.Any())
      return false;
  }
  // The kept relative's totals with each profile it shares segments with
  // are those segments' own, as after a segment import; a pair without
  // segments keeps the larger figures written above.
  db.ClearError();
  ICWMethods::SummarizeSharedCMS(to, false);
  // The summary's own result is not used. As the error state was cleared just before it,
  // LastFailed speaks for that call and not for an earlier one.
  return !held.Any() && !db.LastFailed();
}

// Adds a ProfileToRelative row for the kept relative at each profile where only the from relative
// has one. Where both have one, none of the from link's values are taken over, not even into empty
// columns.
bool MergeP2R(qint64 from, qint64 to, const MergeChoice& choice) {
  if (from == to || !choice.SamePerson()) return true;
  Database& db = *Db();
  RowSetPtr links =
      db.Select(QStringLiteral("Select * from ProfileToRelative where RelativeId = ? Order By Id"), {from});
  if (!links) return false;
  // Only the columns named here travel with the link. A column added to the table later stays
  // behind until it is listed.
  static const char* const kCopied[] = {"DNAShared", "LargestSegment", "Segments", "Relationship",
                                        "Side",      "FamilyGroup",    "MRCANote", "Hint"};
  for (int i = 0; i < links->RowCount(); ++i) {
    links->MoveTo(i);
    const qint64 profileId = links->Column(QStringLiteral("ProfileId")).IntegerValue();
    RowSetPtr kept = db.Select(
        QStringLiteral("Select Id from ProfileToRelative where RelativeId = ? and ProfileId = ?"), {to, profileId});
    if (!kept) return false;
    if (!kept->IsEmpty()) continue;  // the kept link stays as it is
    DatabaseRow row;
    row.Set(QStringLiteral("ProfileId"), profileId).Set(QStringLiteral("RelativeId"), to);
    // The kept relative had no link to this profile: the researcher's
    // values on the from relative's link come with it.
    for (const char* c : kCopied) row.Set(QLatin1String(c), links->Column(QLatin1String(c)).Value());
    if (db.AddRow(QStringLiteral("ProfileToRelative"), row) < 0) return false;
  }
  return true;
}

// ------------------------------------------------------ the form's values

QString GetRelativeNote(qint64 relativeId) {
  // The first sort term is 0 for a note with text and 1 for one that is null or holds only spaces,
  // tabs and line breaks. So an older note with text comes before a newer blank one; among notes
  // with text the newest wins, and the lower Id settles a tie.
  RowSetPtr rs = GetData(QStringLiteral("Select ResearchNotes from RelativeNotes where RelativeId = ? "
                                        "Order By trim(ifnull(ResearchNotes, ''), ' ' || char(9, 10, 13)) = '', "
                                        "DateCreated DESC, DateUpdated DESC, Id Limit 1"),
                         {relativeId});
  return rs ? rs->ColumnAt(0).StringValue() : QString();
}

// Most names are answered from the relative's own row, but two are not columns there: the notes
// give a single note, and Ahnentafel gives the word "True" or "False" for whether ancestors exist.
QString GetRelativeValue(qint64 relativeId, const QString& fieldName) {
  if (fieldName.isEmpty()) return QString();
  if (fieldName == QLatin1String("ResearchNotes")) return GetRelativeNote(relativeId);
  if (fieldName == QLatin1String("Ahnentafel"))
    return AhnentafelMethods::hasAhnentafel(relativeId) ? QStringLiteral("True") : QStringLiteral("False");
  return RelativeMethods::ToRelativeField(relativeId, fieldName);
}

QString FormatMatchString(qint64 relativeId) {
  RowSetPtr rs = GetData(
      QStringLiteral("Select ProfileToMatches.ProfileId, Chr, StartPoint, EndPoint, cMs, Side, GroupName "
                     "from ProfileToMatches Left Outer Join Matches on ProfileToMatches.MatchId = Matches.Id "
                     "WHERE ProfileToMatches.RelativeId = ? Order By Chr, StartPoint, EndPoint, ProfileToMatches.Id"),
      {relativeId});
  if (!rs) return QString();
  // The initials once per listing, not once per line.
  QHash<qint64, QString> initials;
  if (RowSetPtr p = GetData(QStringLiteral("Select Id, ProfileInitials from Profiles")))
    for (int i = 0; i < p->RowCount(); ++i) initials.insert(p->At(i, 0).IntegerValue(), p->At(i, 1).StringValue());
  // Halves round away from zero, so 12.5 becomes 13. A segment from 12.4 to 30.6 with 18.2 cM is
  // listed as 12-31 and 18.
  auto whole = [](double v) { return QString::number(std::llround(v)); };
  QStringList lines;
  lines.reserve(rs->RowCount());
  for (int i = 0; i < rs->RowCount(); ++i) {
    const QString segment =
        Utilities::PadLeft(whole(rs->At(i, 2).DoubleValue()), 3) + QLatin1Char('-') + whole(rs->At(i, 3).DoubleValue());
    // Fixed widths keep the columns aligned. An unknown profile gives empty initials, which still
    // fill eight places.
    QString line = Utilities::PadRight(initials.value(rs->At(i, 0).IntegerValue()), 8) +
                   Utilities::PadLeft(QString::number(rs->At(i, 1).IntegerValue()), 2) + QLatin1Char(' ') +
                   Utilities::PadLeft(segment, 7) + QLatin1Char(' ') +
                   Utilities::PadLeft(whole(rs->At(i, 4).DoubleValue()), 3) + QLatin1Char(' ') +
                   rs->At(i, 5).StringValue() + QLatin1Char(' ') + rs->At(i, 6).StringValue();
    lines << line.left(360);
  }
  // Sorting is by text, so lines group by initials first. The chromosome is padded to two places,
  // which puts 2 before 10. The heading is added only afterwards, or it would be sorted in among
  // the lines.
  lines.sort();
  lines.prepend(QStringLiteral("Profile  -Segment- cMs * Group"));
  return lines.join(kEol);
}

}  // namespace MergeMethods
