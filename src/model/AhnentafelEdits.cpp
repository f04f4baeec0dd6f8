/*
 * Changes a relative's ahnentafel: single cells, added and removed entries, whole saves, and what
 * is derived from them, such as surname lists, place lists and associated groups. The entry
 * numbers carry the tree, so parents and children are found by arithmetic, not by links. Multi-row
 * changes to the entries run in InTransaction, and SaveAhnentafel, RemovePrivates and
 * UpdateMaidenNames work on a copy of the rows that replaces the caller's only on Done, so the
 * list does not run ahead of the table. Cells have fixed places: 0 number, 1 name, 2 surname, 3
 * and 4 birth year and place, 5 and 6 death year and place, 7 group.
 */
#include "model/AhnentafelRows.h"

#include <algorithm>
#include <limits>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "model/Ahnentafel.h"
#include "model/AhnentafelMethods.h"
#include "model/AhnentafelRowSupport.h"
#include "model/BatchInsert.h"
#include "model/GroupMethods.h"
#include "model/RelativeMethods.h"

namespace AhnentafelRows {

// ------------------------------------------------------------------ editing

void EditCell(const std::shared_ptr<Profile>& profile, Row& row, int column, const QString& typed, int page,
              const QString& oldGroup) {
  // The tag is the entry's Id in Ahnentafels. Each edit is written at once and field by field,
  // without a transaction around them.
  const qint64 id = row.tag;
  switch (column) {
    case 1: {
      // The edit starts from the stored name: unchanged means nothing to store.
      if (typed == row.storedName) return;
      const QString stored = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("Name"), typed);
      // An empty answer to a text that was not empty is taken as a failed write; clearing the name
      // on purpose also gives an empty answer and must go on.
      if (stored.isEmpty() && !typed.isEmpty()) {
        row.cells[1].clear();
        return;  // a failed write keeps the stored surnames too
      }
      // storedName keeps the typed text while the cell shows the filtered one. RemovePrivates and
      // UpdateMaidenNames read storedName, so it must follow each successful edit.
      row.storedName = typed;
      row.cells[1] = AhnentafelMethods::toFilteredAhnentafelName(stored);
      // Surname is derived from the displayed name and StdSurname from that surname, so one name
      // edit writes three columns. Cell 2 ends up with the standard form.
      const QString surname = AhnentafelMethods::GetSurname(row.cells[1]);
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("Surname"), surname);
      const QString std = AhnentafelMethods::ToStdSurname(surname);
      row.cells[2] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("StdSurname"), std);
      return;
    }
    case 3:
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("BirthYear"), typed);
      row.cells[3] = typed;
      return;
    case 5:
      AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("DeathYear"), typed);
      row.cells[5] = typed;
      return;
    case 4:
    case 6: {
      // The cell takes what the store returned rather than the typed text, as the two may differ.
      const QString stored = AhnentafelMethods::SetAhnentafelField(
          id, column == 4 ? QStringLiteral("BirthPlace") : QStringLiteral("DeathPlace"), typed);
      row.cells[column] = StringFunctions::NoQuote(stored);
      return;
    }
    case 7:
      // Page 4 renames the group for the profile through ChangeGrpName; the other pages set the
      // group of this one entry.
      if (page == 4) {
        const QString r = GroupMethods::ChangeGrpName(profile, oldGroup, typed);
        row.cells[7] = r;
        // A group that was empty is renamed nowhere: it belongs on this entry.
        if (oldGroup.trimmed().isEmpty() && !r.isEmpty())
          row.cells[7] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("GroupName"), r);
      } else {
        const QString g = StringFunctions::toAlphanumeric(typed, QStringLiteral("-"));
        row.cells[7] = AhnentafelMethods::SetAhnentafelField(id, QStringLiteral("GroupName"), g);
      }
      return;
    default: return;
  }
}

// ------------------------------------------------------------------- adding

Outcome AddSequence(qint64 relativeId, qint64 seq, qint64 childId) {
  // A childId below 0 means no child, which is accepted only for number 1, the person the tree
  // starts from.
  QString childName;
  if (childId >= 0) {
    RowSetPtr child = GetData(QStringLiteral("Select * from Ahnentafels where Id = ?"), {childId});
    if (!child) return Outcome::Failed;
    childName = child->Column(QStringLiteral("Name")).StringValue();
  } else if (seq != 1) {
    return Outcome::Failed;  // a parent needs the child it is named after
  }
  RowSetPtr present =
      GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and Seq = ?"), {relativeId, seq});
  // Null without a read failure means that the number is free. A failed read must not pass for
  // that, or the number could get two rows.
  if (ReadFailed(present)) return Outcome::Failed;
  if (present) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Ahnentafel is already present for sequence # ") + QString::number(seq) +
                                    QStringLiteral(".  Delete first or make changes to existing item."));
    return Outcome::Declined;
  }
  DatabaseRow row;
  row.Set(QStringLiteral("RelativeId"), relativeId).Set(QStringLiteral("Seq"), seq);
  // Texts start empty and years as NULL, so an unknown year is not stored as a number.
  for (const char* c : {"Surname", "Name", "BirthPlace", "DeathPlace"}) row.Set(QLatin1String(c), QString());
  row.Set(QStringLiteral("BirthYear"), QVariant()).Set(QStringLiteral("DeathYear"), QVariant());
  if (seq == 1) {
    const QString name = RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName"));
    row.Set(QStringLiteral("Name"), name);
    // The last word is taken as the surname: "Ann Lee" gives "Lee", a single word gives itself. An
    // empty name splits into one empty part, so the test below is on the name and not on the list.
    const QStringList parts = name.split(QLatin1Char(' '));
    if (!name.isEmpty()) {
      row.Set(QStringLiteral("Surname"), parts.last());
      row.Set(QStringLiteral("StdSurname"), AhnentafelMethods::ToStdSurname(parts.last()));
    }
  } else {
    // The new parent is named after the child: for "Ann Lee", number 5 is odd and gives "Ann Lee's
    // mother", number 4 gives "Ann Lee's father".
    row.Set(QStringLiteral("Name"),
            childName + (Utilities::isOdd(seq) ? QStringLiteral("'s mother") : QStringLiteral("'s father")));
  }
  // Db() can be null when OpenDb fails, which the error branch allows for before it asks for the
  // error.
  if (!OpenDb() || Db()->AddRow(QStringLiteral("Ahnentafels"), row) < 0) {
    if (!Db() || !FileMethods::SaidPlainly(Db()->LastError()))
      Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + (Db() ? Db()->ErrorMessage() : QString()));
    return Outcome::Failed;
  }
  return Outcome::Done;
}

// ----------------------------------------------------------------- removing

namespace {
bool DeleteEntry(qint64 id) { return Execute(QStringLiteral("Delete from Ahnentafels where Id = ?"), {id}); }
// RemovePrivates and DeleteAhnentafel run this in the transaction that removes the last entry, so
// the flag and the entries change together.
bool Unlock(qint64 relativeId) {
  return Execute(QStringLiteral("Update Relatives set AhnentafelLocked = 0 where Id = ?"), {relativeId});
}
}  // namespace

// The bold mark of the name cell doubles as the list of entries to delete. The marks are set
// before the transaction and stay if it fails, and the rows are not taken out of the vector here.
// With keepEntry the selected entry stays and only its ancestors go.
Outcome RemoveAncestors(Rows& rows, int selected, bool keepEntry) {
  if (selected < 0 || selected >= int(rows.size())) return Outcome::Declined;
  const qint64 n = rows[selected].Seq();
  if (n < 1) return Outcome::Declined;
  const qint64 m = MaxSeq(rows);
  for (Row& r : rows) r.bold[1] = false;
  if (!keepEntry) rows[selected].bold[1] = true;
  // e is the first number of a generation above n and w the count of numbers in it. For n = 5 the
  // loop marks 10 to 11 (e = 10, w = 2), then 20 to 23 (e = 20, w = 4), up to the highest number
  // present.
  qint64 e = n, w = 1;
  while (CanDouble(e, m) && w <= std::numeric_limits<qint64>::max() / 2) {
    e *= 2;
    w *= 2;
    for (Row& r : rows) {
      const qint64 s = r.Seq();
      // Compares the distance from e instead of forming e + w, which could pass the qint64 range
      // in high generations.
      if (s >= e && s - e <= w - 1) r.bold[1] = true;
    }
  }
  return InTransaction(QStringLiteral("RemoveAncestors"), [&](bool&) {
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (it->bold[1] && !DeleteEntry(it->tag)) return false;
    return true;
  });
}

Outcome RemovePrivates(Rows& rows, qint64 relativeId) {
  // Keys are collected because erasing shifts positions; each key is looked up again in the
  // shrinking copy. The order matters: with 2 and 4 both "Private", taking 4 first leaves 2
  // without a parent, so both go, while taking 2 first would keep it.
  std::vector<quint64> keys;
  {
    Rows byNumber = rows;
    SortBySeq(byNumber, false);
    for (const Row& r : byNumber) keys.push_back(r.key);
  }
  Rows kept = rows;
  const Outcome o = InTransaction(QStringLiteral("RemovePrivates"), [&](bool&) {
    for (quint64 key : keys) {
      const int i = IndexOfKey(kept, key);
      if (i < 0 || kept[i].storedName.trimmed().compare(QLatin1String("Private"), Qt::CaseInsensitive) != 0) continue;
      const qint64 s = kept[i].Seq();
      // A Private entry with a father (2s) or mother (2s + 1) still present is kept, since
      // removing it would cut them off from the tree. For a number below 1 the test finds no
      // parent.
      const bool hasParent = std::any_of(
          kept.begin(), kept.end(), [s](const Row& r) { return s > 0 && (r.Seq() == 2 * s || r.Seq() == 2 * s + 1); });
      if (hasParent) continue;
      if (!DeleteEntry(kept[i].tag)) return false;
      kept.erase(kept.begin() + i);
    }
    // When the last entry goes, the lock is cleared in the same transaction, and a failure there
    // undoes the deletions too.
    return !kept.empty() || Unlock(relativeId);
  });
  if (o == Outcome::Done) rows = std::move(kept);
  return o;
}

Outcome DeleteAhnentafel(qint64 relativeId) {
  if (!Utilities::YesNo(Owner(), QStringLiteral("Remove Ahanetafel?"),
                        QStringLiteral("Do you want to remove this Relative's Ahnentafel from the database?")))
    return Outcome::Declined;
  return InTransaction(QStringLiteral("DeleteAhnentafel"), [&](bool&) {
    return Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {relativeId}) && Unlock(relativeId);
  });
}

Outcome SaveAhnentafel(Rows& rows, qint64 relativeId, bool replaceAll) {
  Rows saved = rows;
  const Outcome o = InTransaction(QStringLiteral("SaveAhnentafel"), [&](bool& reported) {
    if (replaceAll && !Execute(QStringLiteral("Delete from Ahnentafels where RelativeId = ?"), {relativeId}))
      return false;
    // replaceAll tells the store that the relative has no rows, which holds only because of the
    // delete just above. Without that delete the store would insert second rows instead of
    // updating.
    AhnentafelStore store(Db().get(), relativeId, replaceAll);
    // Runs from the end so that erasing a row leaves the indexes still to come unchanged. If a
    // number is repeated, the upper row is stored last and its values stay; both rows get the same
    // Id as tag.
    for (int i = int(saved.size()) - 1; i >= 0; --i) {
      Row& r = saved[i];
      // Numbers of more than five characters are dropped from the list and not written: 99999 is
      // kept, 100000 is not.
      if (r.cells[0].size() > 5) {
        saved.erase(saved.begin() + i);
        continue;
      }
      Ahnentafel a;
      a.Seq = r.Seq();
      a.Name = r.cells[1];
      a.Surname = r.cells[2];
      a.Born = Utilities::toInt(r.cells[3]);
      a.BirthPlace = r.cells[4];
      a.Died = Utilities::toInt(r.cells[5]);
      a.DeathPlace = r.cells[6];
      const qint64 id = store.Add(a);
      // Add also returns -1 for a number below 1. That is no error: the row stays in the list with
      // tag -1 and the save goes on.
      if (id < 0 && a.Seq >= 1) {
        reported = true;  // the record has shown the error
        return false;
      }
      r.tag = id;
      if (id >= 0) r.storedName = store.StoredName();
    }
    return true;
  });
  if (o == Outcome::Done) rows = std::move(saved);
  return o;
}

// ------------------------------------------------------------------ updates

Outcome UpdateMaidenNames(const std::shared_ptr<Profile>& profile, Rows& rows, qint64 relativeId) {
  Rows changed = rows;
  const Outcome o = InTransaction(QStringLiteral("UpdateMaidenNames"), [&](bool&) {
    for (size_t i = 0; i < changed.size(); ++i) {
      Row& her = changed[i];
      const qint64 n = her.Seq();
      // Women other than entry 1 have odd numbers from 3 up. The upper limit keeps 2 * n within
      // qint64.
      if (n < 3 || n % 2 == 0 || n > std::numeric_limits<qint64>::max() / 2) continue;
      // The search for her father, 2n, starts at her own row, so he is found only when he stands
      // below her, as in a list sorted by rising number.
      auto f = std::find_if(changed.begin() + qint64(i), changed.end(), [&](const Row& r) { return r.Seq() == 2 * n; });
      if (f == changed.end()) continue;
      const QString surname = f->cells[2];
      if (surname.compare(her.cells[2], Qt::CaseInsensitive) == 0) continue;
      // Her father's surname is added to the full stored name: "Mary Smith" as entry 3 with entry
      // 6 a "Jones" becomes "Mary Smith Jones". The cell then shows the privatized form, while
      // storedName keeps the full one.
      const QString name = her.storedName + QLatin1Char(' ') + surname;
      if (!Execute(QStringLiteral("Update Ahnentafels set Name = ? where Id = ?"), {name, her.tag})) return false;
      her.storedName = name;
      her.cells[1] = Utilities::ToPrivatizedName(name);
    }
    if (!OpenDb()) return false;
    // Runs after the names are written because it receives only the relative's Id, not the changed
    // rows.
    GroupMethods::AssignGroupNames(profile, relativeId);
    return true;
  });
  if (o == Outcome::Done) rows = std::move(changed);
  return o;
}

Outcome UpdateLocationFormat(qint64 relativeId) {
  RowSetPtr rs =
      GetData(QStringLiteral("Select Id, BirthPlace, MarriagePlace, DeathPlace from Ahnentafels where RelativeId = ?"),
              {relativeId});
  // No entries means nothing to convert and counts as Done; only a failed read is Failed.
  if (!rs) return ReadFailed(rs) ? Outcome::Failed : Outcome::Done;
  return InTransaction(QStringLiteral("UpdateLocationFormat"), [&](bool&) {
    Statement st = Db()->Prepare(
        QStringLiteral("Update Ahnentafels set BirthPlace = ?, MarriagePlace = ?, DeathPlace = ? where Id = ?"));
    if (!st.IsValid()) return false;
    for (int i = 0; i < rs->RowCount(); ++i) {
      // One statement serves all rows and must be reset before it is bound again.
      st.Reset();
      st.BindAll({AhnentafelMethods::toStdLocation(rs->At(i, 1).StringValue(), true),
                  AhnentafelMethods::toStdLocation(rs->At(i, 2).StringValue(), true),
                  AhnentafelMethods::toStdLocation(rs->At(i, 3).StringValue(), true), rs->At(i, 0).IntegerValue()});
      if (!st.Execute()) return false;
    }
    return true;
  });
}

namespace {

// The surname and place lists of one relative's entries: each trimmed value
// once, sorted.
struct Lists {
  QStringList surnames, locations;
  void Add(const QString& surname, const QString& birth, const QString& death) {
    // Blank values are left out. The comparison minds letter case, so "Lee" and "LEE" are both
    // kept.
    auto add = [](QStringList& list, const QString& value) {
      const QString v = value.trimmed();
      if (!v.isEmpty() && !list.contains(v)) list << v;
    };
    add(surnames, surname);
    add(locations, birth);
    add(locations, death);
  }
  void Sort() {
    surnames.sort();
    locations.sort();
  }
};

}  // namespace

// No value means no entries or a failed read, and the caller then leaves the stored lists alone.
// Otherwise the values are joined by semicolons, as in "Jones;Lee".
std::optional<EntryLists> ListsOf(qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select Surname, BirthPlace, DeathPlace from Ahnentafels where RelativeId = ?"),
                         {relativeId});
  if (!rs) return std::nullopt;
  Lists lists;
  for (int i = 0; i < rs->RowCount(); ++i)
    lists.Add(rs->At(i, 0).StringValue(), rs->At(i, 1).StringValue(), rs->At(i, 2).StringValue());
  lists.Sort();
  return EntryLists{lists.surnames.join(QLatin1Char(';')), lists.locations.join(QLatin1Char(';'))};
}

void UpdateLists(qint64 relativeId) {
  RowSetPtr rel = RelativeMethods::ToRelative(relativeId);
  if (!rel) return;
  const std::optional<EntryLists> lists = ListsOf(relativeId);
  if (!lists) return;
  rel->EditRow();
  // An empty list is not written, so a list the relative already has is not wiped by entries
  // without surnames or places.
  if (!lists->surnames.isEmpty()) rel->SetColumn(QStringLiteral("SurnameList"), lists->surnames);
  if (!lists->locations.isEmpty()) rel->SetColumn(QStringLiteral("FamilyLocations"), lists->locations);
  if (!rel->SaveRow() && !FileMethods::SaidPlainly(Db()->LastError()))
    Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + Db()->ErrorMessage());
}

// Gives many relatives the lists that the single form gives one. It needs an open database, since
// Db() is used unchecked, and starts no transaction of its own. Repeated ids are harmless, as the
// insert ignores them.
bool UpdateLists(const std::vector<qint64>& relativeIds) {
  Database& db = *Db();
  // The ids into a temporary table, the entries of all of them in one read,
  // and the new lists back in one update joined to that table.
  bool ok =
      db.Execute(QStringLiteral(
          "CREATE TEMP TABLE IF NOT EXISTS AhnentafelLists (Id INTEGER PRIMARY KEY, Surnames TEXT, Locations TEXT)")) &&
      db.Execute(QStringLiteral("DELETE FROM temp.AhnentafelLists")) &&
      BatchInsert::InsertRows(db, QStringLiteral("INSERT OR IGNORE INTO temp.AhnentafelLists (Id)"), 1,
                              relativeIds.size(), [&](size_t row, int) { return QVariant(relativeIds[row]); });
  QHash<qint64, Lists> byRelative;
  // InsertRows asks for values by row number, which a hash cannot answer, so this vector gives
  // each relative a fixed position.
  std::vector<qint64> order;
  if (ok) {
    Statement st =
        db.Prepare(QStringLiteral("SELECT RelativeId, Surname, BirthPlace, DeathPlace FROM Ahnentafels "
                                  "WHERE RelativeId IN (SELECT Id FROM temp.AhnentafelLists)"));
    ok = st.IsValid();
    while (ok && st.Next()) {
      const qint64 id = st.Int(0);
      auto it = byRelative.find(id);
      if (it == byRelative.end()) {
        it = byRelative.insert(id, {});
        order.push_back(id);
      }
      it->Add(st.Text(1), st.Text(2), st.Text(3));
    }
    // The loop also ends when the read breaks off. Going on then would replace full lists with
    // partial ones.
    ok = ok && !st.Failed();
  }
  // A relative without entries keeps its lists, and so does a list that
  // stays empty (NULL here).
  ok = ok && db.Execute(QStringLiteral("DELETE FROM temp.AhnentafelLists"));
  for (Lists& l : byRelative) l.Sort();
  ok = ok && BatchInsert::InsertRows(db, QStringLiteral("INSERT INTO temp.AhnentafelLists (Id, Surnames, Locations)"),
                                     3, order.size(), [&](size_t row, int column) {
                                       if (column == 0) return QVariant(order[row]);
                                       const QStringList& list = column == 1 ? byRelative[order[row]].surnames
                                                                             : byRelative[order[row]].locations;
                                       return list.isEmpty() ? QVariant() : QVariant(list.join(QLatin1Char(';')));
                                     });
  // COALESCE keeps the old value where the new one is NULL: with Surnames "Jones;Lee" and
  // Locations NULL, SurnameList changes and FamilyLocations stays.
  ok = ok && db.Execute(QStringLiteral(
                 "UPDATE Relatives SET "
                 "SurnameList = COALESCE((SELECT Surnames FROM temp.AhnentafelLists t WHERE t.Id = Relatives.Id), "
                 "SurnameList), "
                 "FamilyLocations = COALESCE((SELECT Locations FROM temp.AhnentafelLists t WHERE t.Id = Relatives.Id), "
                 "FamilyLocations) "
                 "WHERE Id IN (SELECT Id FROM temp.AhnentafelLists)"));
  if (!ok && !FileMethods::SaidPlainly(db.LastError()))
    Utilities::ShowMsg(Owner(), QStringLiteral("Database Error: ") + db.ErrorMessage());
  return ok;
}

Outcome UpdateAssociatedGroups(const Rows& rows, int selected, const QStringList& maternalGroups,
                               const QStringList& paternalGroups) {
  // The first two rows of the list are declined by position, whatever their numbers are.
  if (selected < 2 || selected >= int(rows.size())) return Outcome::Declined;
  const QString m = rows[selected].cells[7];
  if (m.isEmpty()) return Outcome::Declined;
  if (!maternalGroups.contains(m, Qt::CaseInsensitive) && !paternalGroups.contains(m, Qt::CaseInsensitive)) {
    Utilities::ShowMsg(Owner(), m + QStringLiteral(" is not a Profile group"));
    return Outcome::Declined;
  }
  return InTransaction(QStringLiteral("UpdateAssociatedGroups"), [&](bool&) {
    // Walks from the selected entry down to the person and pairs the group of each entry on the
    // way with m. From number 13 the path is 6, 3, 1; numbers without a row are passed over.
    for (qint64 n = Child(rows[selected].Seq()); n >= 1; n = Child(n)) {
      const QString text = QString::number(n);
      auto it = std::find_if(rows.rbegin(), rows.rend(), [&](const Row& r) { return r.cells[0] == text; });
      if (it != rows.rend()) {
        const QString a = it->cells[7];
        if (!a.isEmpty() && !a.contains(QLatin1String("Unknown"), Qt::CaseInsensitive) &&
            !a.contains(QLatin1String("Private"), Qt::CaseInsensitive)) {
          // The pair is looked up first so that a second run, or a group met twice on the path,
          // adds no duplicate row.
          RowSetPtr found = Db()->Select(
              QStringLiteral("Select Id from AssociatedGroups where MRCAGroup = ? and AssociatedGroup = ?"), {m, a});
          if (!found) return false;
          if (found->IsEmpty() &&
              Db()->AddRow(
                  QStringLiteral("AssociatedGroups"),
                  DatabaseRow().Set(QStringLiteral("AssociatedGroup"), a).Set(QStringLiteral("MRCAGroup"), m)) < 0)
            return false;
        }
      }
      // Entry 1 has no child, so the walk ends before Child is asked for one.
      if (n == 1) break;
    }
    return true;
  });
}

// Builds one key for each entry from name and years, such as "John Lee~1850~1910". Double spaces
// are removed so that spacing does not make two keys of one name. A failed read gives an empty
// list, just as a relative without entries does.
QStringList toAncestorNames(const std::shared_ptr<Profile>& profile) {
  QStringList keys;
  if (!profile) return keys;
  RowSetPtr rs = GetData(QStringLiteral("SELECT Name, BirthYear, DeathYear FROM Ahnentafels Where RelativeId = ?"),
                         {profile->RelativeId});
  for (int i = 0; rs && i < rs->RowCount(); ++i) {
    keys << Utilities::RemoveDoubleSpaces(rs->At(i, 0).StringValue() + QLatin1Char('~') +
                                          QString::number(rs->At(i, 1).IntegerValue()) + QLatin1Char('~') +
                                          QString::number(rs->At(i, 2).IntegerValue()));
  }
  return keys;
}

}  // namespace AhnentafelRows
