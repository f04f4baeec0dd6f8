// Group names of an ahnentafel and the small group-name tests.

#include <QHash>
#include <QSet>
#include <algorithm>

#include "common/FileMethods.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/DatabaseErrors.h"
#include "core/Messages.h"
#include "core/ProjectDatabase.h"
#include "model/AhnentafelMethods.h"
#include "model/GroupInternal.h"
#include "model/GroupMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"

namespace GroupMethods {

using namespace detail;

namespace {

const QString kEOL = QStringLiteral("EOL");

RowSetPtr EntryRow(qint64 relativeId, qint64 seq) {
  return GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ? Limit 1"),
                 {relativeId, seq});
}

// A read that failed, as opposed to one that found nothing.
bool ReadFailed() { return Db() && Db()->LastFailed(); }

}  // namespace

QStringList& sn() {
  static QStringList list;
  return list;
}

namespace {

// The entries of one ahnentafel by number, as the naming pass reads them: the
// first row (lowest Id) of each number, with its standard surname kept
// current as the pass changes it.
struct NamedEntry {
  qint64 id = -1;
  QString stdSurname;
  QString name;
};

// The group name of entry seq from its parents' entries. A mother's
// "Unknown" standard surname is cleared in the database as well as here.
QString GroupNameOf(QHash<qint64, NamedEntry>& entries, qint64 seq, Database* db) {
  if (!HasParentNumbers(seq)) return QString();
  const auto father = entries.constFind(2 * seq);
  QString name = QStringLiteral("Unknown-");
  if (father != entries.constEnd() && !father->stdSurname.isEmpty()) name = father->stdSurname + QLatin1Char('-');
  const auto mother = entries.find(2 * seq + 1);
  if (mother == entries.end()) {
    name += QStringLiteral("Unknown");
    return name == QLatin1String("Unknown-Unknown") ? QString() : name;
  }
  QString m = mother->stdSurname;
  if (m.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0 && App().Options &&
      App().Options->AssumeSingleNameIsSurname) {
    m.clear();
    mother->stdSurname.clear();
    if (db) db->Execute(QStringLiteral("Update Ahnentafels set StdSurname = ? where Id = ?"), {QString(), mother->id});
  }
  if (!m.isEmpty()) return name + m;
  return name + Utilities::RemoveDoubleSpaces(StringFunctions::toAlpha(mother->name, QString()));
}

}  // namespace

QString GetGroupNames(qint64 relativeId, qint64 seq) {
  if (!HasParentNumbers(seq)) return QString();
  QHash<qint64, NamedEntry> parents;
  for (const qint64 n : {2 * seq, 2 * seq + 1}) {
    if (RowSetPtr rs = EntryRow(relativeId, n))
      parents.insert(n, NamedEntry{rs->Column(QStringLiteral("Id")).IntegerValue(),
                                   rs->Column(QStringLiteral("StdSurname")).StringValue(),
                                   rs->Column(QStringLiteral("Name")).StringValue()});
  }
  return GroupNameOf(parents, seq, Db().get());
}

QString GetParentalData(qint64 relativeId, qint64 seq) {
  if (seq < 1) return kEOL;
  RowSetPtr rs = EntryRow(relativeId, seq);
  if (!rs) return kEOL;
  const QString surname = rs->Column(QStringLiteral("Surname")).StringValue().trimmed();
  if (!surname.isEmpty()) return surname;
  if (!HasParentNumbers(seq)) return kEOL;
  const QString s = GetParentalData(relativeId, 2 * seq);
  if (s == kEOL) return kEOL;
  rs->EditRow();
  rs->SetColumn(QStringLiteral("Surname"), s);
  rs->SetColumn(QStringLiteral("StdSurname"), AhnentafelMethods::ToStdSurname(s));
  rs->SaveRow();
  return s;
}

void FixPrivateSurnames(qint64 relativeId) {
  // Only a name of seven characters can read "private"; the test itself
  // stays here, where letter case follows Unicode.
  RowSetPtr rs =
      GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and length(Name) = 7 Order By Seq, Id"),
              {relativeId});
  if (!rs) return;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (rs->Column(QStringLiteral("Name")).StringValue().toLower() != QLatin1String("private")) continue;
    const qint64 seq = rs->Column(QStringLiteral("Seq")).IntegerValue();
    if (!HasParentNumbers(seq)) continue;
    const QString s = GetParentalData(relativeId, 2 * seq);
    if (s == kEOL) continue;
    rs->EditRow();
    rs->SetColumn(QStringLiteral("Surname"), s);
    rs->SetColumn(QStringLiteral("StdSurname"), AhnentafelMethods::ToStdSurname(s));
    rs->SaveRow();
  }
}

bool isGrpDuplicate(const QString& groupName, qint64 relativeId) {
  RowSetPtr rs = GetData(QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and GroupName = ? Limit 1"),
                         {relativeId, groupName});
  return rs != nullptr;
}

bool isValidGroup(const QString& groupName) {
  if (!groupName.contains(QLatin1Char('-'))) return false;
  const QString lower = groupName.toLower();
  for (const char* word : {"unknown", "private", "lnu"}) {
    if (lower.contains(QLatin1String(word))) return false;
  }
  return true;
}

QString toGrpTitleCase(const QString& groupName) {
  QStringList parts = groupName.split(QLatin1Char('-'));
  for (QString& part : parts) part = Utilities::ToTitleCase(part);
  return parts.join(QLatin1Char('-'));
}

QString GetStdSurname(const std::shared_ptr<Profile>& current, qint64 seq) {
  if (!current) return QString();
  RowSetPtr rs = GetData(QStringLiteral("Select StdSurname from Ahnentafels where RelativeId = ? and Seq = ? Limit 1"),
                         {current->RelativeId, seq});
  if (!rs) return QString();
  return rs->ColumnAt(0).StringValue().toLower();
}

void GetParents(const std::shared_ptr<Profile>& current, qint64 seq, qint64 limit, const QString& column) {
  if (seq < 1 || seq > limit) return;
  if (!current) return;
  RowSetPtr rs = EntryRow(current->RelativeId, seq);
  if (!rs) return;
  QString value;
  if (column.compare(QLatin1String("Surname"), Qt::CaseInsensitive) == 0) {
    value = GetStdSurname(current, seq);
  } else {
    const QString name = AhnentafelColumn(column);
    if (!name.isEmpty()) value = StringFunctions::toAlpha(rs->Column(name).StringValue(), QStringLiteral("-"));
  }
  QStringList& list = sn();
  list.append(value);
  if (value.trimmed().isEmpty()) {
    // A blank value ends this line: nothing above it is visited.
    list.removeLast();
    return;
  }
  if (!HasParentNumbers(seq)) return;
  GetParents(current, 2 * seq, limit, column);
  GetParents(current, 2 * seq + 1, limit, column);
}

namespace {

// The group names of one pass over an ahnentafel, entry by entry in
// ascending number. On a profile's own ahnentafel the names are all given
// afresh (the lowest entry of a repeated couple keeps the plain name) and a
// name without a colour row gets one.
class GroupNamer {
 public:
  GroupNamer(Database& db, bool isProfile) : db_(db), isProfile_(isProfile) {}
  bool Load(qsizetype entries) {
    given_.reserve(entries);
    if (isProfile_) {
      RowSetPtr colours = db_.Select(QStringLiteral("Select GroupName from GroupColors where GroupName is not null"));
      if (!colours) return false;
      coloured_.reserve(colours->RowCount() + entries);
      for (int r = 0; r < colours->RowCount(); ++r) coloured_.insert(colours->At(r, 0).StringValue());
      ReserveColorCache(entries);
    }
    addColour_ = db_.Prepare(QStringLiteral("Insert into GroupColors (GroupName, ColorMe) values (?, ?)"));
    return addColour_.IsValid();
  }
  // The name of entry seq, whose own standard surname is ownStd; false on a
  // database error. mothers is where a mother's "Unknown" is cleared.
  bool Name(QHash<qint64, NamedEntry>& entries, qint64 seq, const QString& ownStd, Database* mothers, QString& name) {
    name = StringFunctions::NoQuote(GroupNameOf(entries, seq, mothers));
    if (!isProfile_) return true;
    // A name given before takes the entry's number; each set is asked once
    // per name, by whether an insert added to it.
    if (name.isEmpty()) {
      name = ownStd + QString::number(seq);
      given_.insert(name);
    } else if (!Added(given_, name)) {
      name += QString::number(seq);
      given_.insert(name);
    }
    // One colour row per name: a new name gets the colour of its place.
    const qsizetype colouredBefore = coloured_.size();
    auto known = coloured_.insert(name);
    if (coloured_.size() != colouredBefore) {
      const Colour& c = ColourOf(seq);
      if (!c.color.isValid()) {
        coloured_.erase(known);  // still without a colour row
      } else {
        addColour_.Reset();
        if (!addColour_.Bind(1, name) || !addColour_.Bind(2, c.text) || !addColour_.Execute()) {
          coloured_.erase(known);
          return false;
        }
        CacheColor(name, c.color);
      }
    }
    return true;
  }

 private:
  struct Colour {
    QColor color;
    QString text;
  };
  static bool Added(QSet<QString>& set, const QString& name) {
    const qsizetype before = set.size();
    set.insert(name);
    return set.size() != before;
  }
  // A place's colour depends only on its generation and side.
  const Colour& ColourOf(qint64 seq) {
    const qint64 key = 2 * ToGeneration(seq) + (Utilities::isOdd(seq) ? 1 : 0);
    auto it = colours_.constFind(key);
    if (it == colours_.constEnd()) {
      const QColor c = ComputeGroupColor(seq);
      it = colours_.insert(key, Colour{c, c.isValid() ? ColorToText(c) : QString()});
    }
    return *it;
  }

  Database& db_;
  bool isProfile_;
  QHash<qint64, Colour> colours_;
  QSet<QString> given_;
  QSet<QString> coloured_;
  Statement addColour_;
};

// The name fields of one pass over an ahnentafel, entry by entry in
// ascending number, and on a profile's own ahnentafel the spellings filed
// in the Surnames table.
class SurnamePass {
 public:
  struct Forms {
    QString name, surname, stdSurname;
  };
  SurnamePass(Database& db, bool isProfile) : db_(db), isProfile_(isProfile) {}
  // The Surnames rows by standard surname (the first row of each), read
  // once: the table has no index and the pass is the only writer meanwhile.
  bool Load() {
    if (!isProfile_) return true;
    RowSetPtr srs = db_.Select(QStringLiteral("Select Id, Surname, AlternateList from Surnames Order By Id"));
    if (!srs) return false;
    for (srs->MoveToFirstRow(); !srs->AfterLastRow(); srs->MoveToNextRow()) {
      const QString s = srs->ColumnAt(1).StringValue();
      if (!surnames_.contains(s))
        surnames_.insert(s, SurnameRow{srs->ColumnAt(0).IntegerValue(), srs->ColumnAt(2).StringValue(), {}});
    }
    return true;
  }
  // The new fields of entry seq from its stored name; false on a database
  // error.
  bool Apply(qint64 seq, const QString& stored, Forms& out) {
    // The forms of each stored name are worked out once: a pedigree repeats
    // its names, and the dictionary stays as it was until the pass ends.
    auto form = forms_.constFind(stored);
    if (form == forms_.constEnd()) {
      const QString filtered = AhnentafelMethods::toFilteredAhnentafelName(stored);
      const QString last = AhnentafelMethods::GetSurname(filtered);
      form = forms_.insert(stored, Forms{filtered, last, AhnentafelMethods::ToStdSurname(last)});
    }
    out = *form;
    if (isProfile_ && !Learn(seq, out)) return false;
    if (!saved_.contains(seq)) saved_.insert(seq, Saved{out.surname, out.stdSurname});
    return true;
  }

 private:
  struct SurnameRow {
    qint64 id;
    QString alternates;
    QHash<QString, QString> unchanged;  // spelling -> a list that took it unchanged
  };
  struct Saved {
    QString surname;
    QString stdSurname;
  };
  bool Learn(qint64 seq, Forms& out) {
    const QString spelling = out.surname;
    QString standard = out.stdSurname;
    if (seq != 1 && seq % 2 == 0) {
      // A father whose child's entry is missing keeps his own standard
      // surname; the pass goes on.
      const auto child = saved_.constFind(seq / 2);
      if (child != saved_.constEnd() &&
          child->surname.left(1).compare(out.stdSurname.left(1), Qt::CaseInsensitive) == 0) {
        standard = child->stdSurname;
        out.stdSurname = child->stdSurname;
      }
    }
    const QString lower = standard.toLower();
    if (lower.isEmpty() || lower == QLatin1String("lnu") || lower == QLatin1String("unknown") ||
        lower == QLatin1String("private") || lower == QLatin1String("_____"))
      return true;
    auto it = surnames_.find(standard);
    if (it != surnames_.end()) {
      // A pedigree files the same spelling again and again; a list that
      // took it unchanged once takes it unchanged again.
      const auto same = it->unchanged.constFind(spelling);
      if (same != it->unchanged.constEnd() && *same == it->alternates) return true;
      QStringList list = it->alternates.split(QLatin1Char(','));
      list.append(spelling);
      StringFunctions::ToSortedList(list);
      const QString joined = list.join(QLatin1Char(','));
      if (joined == it->alternates) {
        it->unchanged.insert(spelling, joined);
        return true;
      }
      if (!db_.Execute(QStringLiteral("Update Surnames set AlternateList = ? where Id = ?"), {joined, it->id}))
        return false;
      it->alternates = joined;
      return true;
    }
    DatabaseRow row;
    row.Set(QStringLiteral("Surname"), standard).Set(QStringLiteral("AlternateList"), standard);
    const qint64 id = db_.AddRow(QStringLiteral("Surnames"), row);
    if (id < 0) return false;
    surnames_.insert(standard, SurnameRow{id, standard, {}});
    return true;
  }

  Database& db_;
  bool isProfile_;
  QHash<QString, SurnameRow> surnames_;
  // Entries handled so far by number: the father rule compares a father
  // with his child, whose number is lower.
  QHash<qint64, Saved> saved_;
  QHash<QString, Forms> forms_;
};

// The first surname up the father's line from entry n among entries held
// in memory, filling the entries passed on the way, or "EOL".
QString ParentalSurname(QHash<qint64, NewEntry*>& bySeq, qint64 seq) {
  if (seq < 1) return kEOL;
  const auto it = bySeq.constFind(seq);
  if (it == bySeq.constEnd()) return kEOL;
  NewEntry& e = **it;
  const QString surname = e.surname.trimmed();
  if (!surname.isEmpty()) return surname;
  if (!HasParentNumbers(seq)) return kEOL;
  const QString s = ParentalSurname(bySeq, 2 * seq);
  if (s == kEOL) return kEOL;
  e.surname = s;
  e.stdSurname = AhnentafelMethods::ToStdSurname(s);
  return s;
}

}  // namespace

bool AssignGroupNames(const std::shared_ptr<Profile>& profile, qint64 relativeId) {
  // Names built on a failed surname pass would be stale and lock the
  // ahnentafel against the next import.
  if (!UpdateStdSurnameList(profile, relativeId)) return false;
  FixPrivateSurnames(relativeId);
  if (!OpenDb()) return false;

  RowSetPtr rs = GetData(QStringLiteral("Select Id, Seq, StdSurname, Name from Ahnentafels where RelativeId = ? "
                                        "Order By RelativeId, Seq, Id"),
                         {relativeId});
  if (!rs) return !ReadFailed();
  const bool isProfile = ProfileMethods::IsProfileRelative(relativeId, false);
  Database& db = *Db();

  // One pass, all or nothing: a failure leaves the old names and no lock.
  Transaction tx(db);
  auto fail = [&]() {
    const DatabaseError error = db.LastError();
    tx.Rollback();
    ClearGroupColorCache();  // colours cached in this pass were rolled back
    if (!FileMethods::SaidPlainly(error)) ReportDatabaseError(QStringLiteral("Database Error: ") + error.message);
    return false;
  };
  if (!tx.IsActive()) return fail();

  const int idCol = rs->ColumnIndex(QStringLiteral("Id"));
  const int seqCol = rs->ColumnIndex(QStringLiteral("Seq"));
  const int stdCol = rs->ColumnIndex(QStringLiteral("StdSurname"));
  const int nameCol = rs->ColumnIndex(QStringLiteral("Name"));
  QHash<qint64, NamedEntry> entries;
  entries.reserve(rs->RowCount());
  for (int r = 0; r < rs->RowCount(); ++r) {
    const qint64 id = rs->At(r, idCol).IntegerValue();
    auto it = entries.find(rs->At(r, seqCol).IntegerValue());
    if (it != entries.end() && it->id < id) continue;
    entries.insert(rs->At(r, seqCol).IntegerValue(),
                   NamedEntry{id, rs->At(r, stdCol).StringValue(), rs->At(r, nameCol).StringValue()});
  }

  GroupNamer namer(db, isProfile);
  Statement save = db.Prepare(QStringLiteral("Update Ahnentafels set GroupName = ? where Id = ?"));
  if (!namer.Load(rs->RowCount()) || !save.IsValid()) return fail();
  for (int r = 0; r < rs->RowCount(); ++r) {
    const qint64 seq = rs->At(r, seqCol).IntegerValue();
    if (seq < 1) {
      // Never a stored entry; no couple to name. A profile's names are all
      // given afresh, so its old name goes.
      if (isProfile) {
        if (!db.Execute(QStringLiteral("Update Ahnentafels set GroupName = '' where Id = ?"),
                        {rs->At(r, idCol).IntegerValue()}))
          return fail();
      }
      continue;
    }
    QString name;
    if (!namer.Name(entries, seq, rs->At(r, stdCol).StringValue(), &db, name)) return fail();
    save.Reset();
    if (!save.BindAll({name, rs->At(r, idCol).IntegerValue()}) || !save.Execute()) return fail();
  }
  if (RelativeMethods::SetRelativeField(relativeId, QStringLiteral("AhnentafelLocked"), QStringLiteral("True"), -1)
          .isEmpty()) {
    tx.Rollback();  // already reported
    ClearGroupColorCache();
    return false;
  }
  if (!tx.Commit()) return fail();
  return true;
}

bool NameNewEntries(const std::shared_ptr<Profile>& profile, qint64 relativeId, std::vector<NewEntry>& entries) {
  Application& app = App();
  // Without a profile the surname pass leaves the stored fields as
  // they are; the stored form of that is the caller's own.
  if (!profile || !OpenDb() || entries.empty()) return false;
  Database& db = *Db();
  app.LoadMySurnames();
  const bool isProfile = ProfileMethods::IsProfileRelative(relativeId, false);
  std::vector<NewEntry*> bySeqOrder;
  bySeqOrder.reserve(entries.size());
  for (NewEntry& e : entries) bySeqOrder.push_back(&e);
  std::stable_sort(bySeqOrder.begin(), bySeqOrder.end(),
                   [](const NewEntry* a, const NewEntry* b) { return a->seq < b->seq; });

  // The surname pass, as UpdateStdSurnameList does it on stored entries.
  {
    Transaction tx(db);
    SurnamePass pass(db, isProfile);
    std::vector<SurnamePass::Forms> forms(bySeqOrder.size());
    bool ok = tx.IsActive() && pass.Load();
    for (size_t i = 0; ok && i < bySeqOrder.size(); ++i)
      ok = pass.Apply(bySeqOrder[i]->seq, bySeqOrder[i]->name, forms[i]);
    if (!ok || !tx.Commit()) {
      const DatabaseError error = db.LastError();
      tx.Rollback();
      FileMethods::myDatabaseException(QStringLiteral("UpdateStdSurnameList"), error, false);
      return true;  // stored as written: no names, no lock
    }
    for (size_t i = 0; i < bySeqOrder.size(); ++i) {
      bySeqOrder[i]->name = forms[i].name;
      bySeqOrder[i]->surname = forms[i].surname;
      bySeqOrder[i]->stdSurname = forms[i].stdSurname;
    }
  }
  app.LoadMySurnames();

  // Entries named "private" take the surname of their father's line.
  QHash<qint64, NewEntry*> bySeq;
  bySeq.reserve(qsizetype(entries.size()));
  for (NewEntry* e : bySeqOrder)
    if (!bySeq.contains(e->seq)) bySeq.insert(e->seq, e);
  for (NewEntry* e : bySeqOrder) {
    // Only seven characters can read "private".
    if (e->name.size() != 7 || e->name.toLower() != QLatin1String("private") || !HasParentNumbers(e->seq)) continue;
    const QString s = ParentalSurname(bySeq, 2 * e->seq);
    if (s == kEOL) continue;
    e->surname = s;
    e->stdSurname = AhnentafelMethods::ToStdSurname(s);
  }

  // The group names, as AssignGroupNames gives them to stored entries.
  QHash<qint64, NamedEntry> named;
  named.reserve(qsizetype(entries.size()));
  for (NewEntry* e : bySeqOrder)
    if (!named.contains(e->seq)) named.insert(e->seq, NamedEntry{-1, e->stdSurname.toString(), e->name});
  Transaction tx(db);
  GroupNamer namer(db, isProfile);
  bool ok = tx.IsActive() && namer.Load(qsizetype(bySeqOrder.size()));
  std::vector<QString> names(bySeqOrder.size());
  for (size_t i = 0; ok && i < bySeqOrder.size(); ++i)
    ok = namer.Name(named, bySeqOrder[i]->seq, bySeqOrder[i]->stdSurname.toString(), nullptr, names[i]);
  if (!ok) {
    const DatabaseError error = db.LastError();
    tx.Rollback();
    ClearGroupColorCache();
    if (!FileMethods::SaidPlainly(error)) ReportDatabaseError(QStringLiteral("Database Error: ") + error.message);
    return true;  // names and surnames stored, no group names, no lock
  }
  if (RelativeMethods::SetRelativeField(relativeId, QStringLiteral("AhnentafelLocked"), QStringLiteral("True"), -1)
          .isEmpty()) {
    tx.Rollback();  // already reported
    ClearGroupColorCache();
    return true;
  }
  if (!tx.Commit()) {
    const DatabaseError error = db.LastError();
    tx.Rollback();
    ClearGroupColorCache();
    if (!FileMethods::SaidPlainly(error)) ReportDatabaseError(QStringLiteral("Database Error: ") + error.message);
    return true;
  }
  // A mother's "Unknown" cleared while her child was named.
  for (NewEntry* e : bySeqOrder) {
    const auto it = named.constFind(e->seq);
    if (it != named.constEnd()) e->stdSurname = it->stdSurname;
  }
  for (size_t i = 0; i < bySeqOrder.size(); ++i) bySeqOrder[i]->groupName = names[i];
  return true;
}

// ------------------------------------------------------ standard surnames

bool UpdateStdSurnameList(const std::shared_ptr<Profile>& profile, qint64 relativeId) {
  Application& app = App();
  if (!profile) return true;
  app.LoadMySurnames();
  if (!OpenDb()) return true;
  RowSetPtr rs =
      GetData(QStringLiteral("Select Id, Seq, Name from Ahnentafels where RelativeId = ? Order By RelativeId, Seq, Id"),
              {relativeId});
  if (!rs) return !ReadFailed();
  const bool isProfile = ProfileMethods::IsProfileRelative(relativeId, false);

  Transaction tx(*Db());
  auto fail = [&]() {
    const DatabaseError error = Db()->LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(QStringLiteral("UpdateStdSurnameList"), error, false);
    return false;
  };
  if (!tx.IsActive()) return fail();
  SurnamePass pass(*Db(), isProfile);
  Statement save =
      Db()->Prepare(QStringLiteral("Update Ahnentafels set Name = ?, Surname = ?, StdSurname = ? where Id = ?"));
  if (!pass.Load() || !save.IsValid()) return fail();
  const int seqCol = rs->ColumnIndex(QStringLiteral("Seq"));
  const int nameCol = rs->ColumnIndex(QStringLiteral("Name"));
  const int idCol = rs->ColumnIndex(QStringLiteral("Id"));
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    SurnamePass::Forms f;
    if (!pass.Apply(rs->ColumnAt(seqCol).IntegerValue(), rs->ColumnAt(nameCol).StringValue(), f)) return fail();
    save.Reset();
    if (!save.BindAll({f.name, f.surname, f.stdSurname, rs->ColumnAt(idCol).IntegerValue()}) || !save.Execute())
      return fail();
  }
  if (!tx.Commit()) return fail();
  app.LoadMySurnames();
  return true;
}

}  // namespace GroupMethods
