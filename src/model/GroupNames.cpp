// Group names of an ahnentafel and the small group-name tests.

#include <QHash>
#include <QSet>

#include "common/FileMethods.h"
#include "common/Messages.h"
#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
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
  return App().GetData(QStringLiteral("Select * from Ahnentafels where RelativeId = ? and Seq = ? Limit 1"),
                       {relativeId, seq});
}

// A read that failed, as opposed to one that found nothing.
bool ReadFailed() { return App().db && App().db->LastFailed(); }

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
  return GroupNameOf(parents, seq, App().db.get());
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
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select * from Ahnentafels where RelativeId = ? and length(Name) = 7 Order By Seq"), {relativeId});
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
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select Id from Ahnentafels where RelativeId = ? and GroupName = ? Limit 1"),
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

QString GetStdSurname(qint64 seq) {
  const auto current = Current();
  if (!current) return QString();
  RowSetPtr rs = App().GetData(
      QStringLiteral("Select StdSurname from Ahnentafels where RelativeId = ? and Seq = ? Limit 1"),
      {current->RelativeId, seq});
  if (!rs) return QString();
  return rs->ColumnAt(0).StringValue().toLower();
}

void GetParents(qint64 seq, qint64 limit, const QString& column) {
  if (seq < 1 || seq > limit) return;
  const auto current = Current();
  if (!current) return;
  RowSetPtr rs = EntryRow(current->RelativeId, seq);
  if (!rs) return;
  QString value;
  if (column.compare(QLatin1String("Surname"), Qt::CaseInsensitive) == 0) {
    value = GetStdSurname(seq);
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
  GetParents(2 * seq, limit, column);
  GetParents(2 * seq + 1, limit, column);
}

bool AssignGroupNames(qint64 relativeId) {
  Application& app = App();
  // Names built on a failed surname pass would be stale and lock the
  // ahnentafel against the next import.
  if (!UpdateStdSurnameList(relativeId)) return false;
  FixPrivateSurnames(relativeId);
  if (!app.db) return false;

  RowSetPtr rs = app.GetData(QStringLiteral("Select Id, Seq, StdSurname, Name from Ahnentafels where RelativeId = ? "
                                            "Order By RelativeId, Seq"),
                             {relativeId});
  if (!rs) return !ReadFailed();
  const bool isProfile = ProfileMethods::IsProfileRelative(relativeId, false);
  Database& db = *app.db;

  // One pass, all or nothing: a failure leaves the old names and no lock.
  Transaction tx(db);
  auto fail = [&]() {
    const QString message = QStringLiteral("Database Error: ") + db.ErrorMessage();
    tx.Rollback();
    ClearGroupColorCache();  // colours cached in this pass were rolled back
    ReportDatabaseError(message);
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

  // The names given in this pass (a profile's names are all given afresh,
  // so the lowest entry of a repeated couple keeps the plain name) and the
  // names that have a colour row.
  QSet<QString> given;
  QSet<QString> coloured;
  if (isProfile) {
    RowSetPtr colours = db.Select(QStringLiteral("Select GroupName from GroupColors where GroupName is not null"));
    if (!colours) return fail();
    for (int r = 0; r < colours->RowCount(); ++r) coloured.insert(colours->At(r, 0).StringValue());
  }
  Statement save = db.Prepare(QStringLiteral("Update Ahnentafels set GroupName = ? where Id = ?"));
  Statement addColour = db.Prepare(QStringLiteral("Insert into GroupColors (GroupName, ColorMe) values (?, ?)"));
  if (!save.IsValid() || !addColour.IsValid()) return fail();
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
    QString name = StringFunctions::NoQuote(GroupNameOf(entries, seq, &db));
    if (isProfile) {
      if (name.isEmpty()) {
        name = rs->At(r, stdCol).StringValue() + QString::number(seq);
      } else if (given.contains(name)) {
        name += QString::number(seq);
      }
      // One colour row per name: a new name gets the colour of its place.
      if (!coloured.contains(name)) {
        const QColor c = ComputeGroupColor(seq);
        if (c.isValid()) {
          addColour.Reset();
          if (!addColour.BindAll({name, ColorToText(c)}) || !addColour.Execute()) return fail();
          coloured.insert(name);
          CacheColor(name, c);
        }
      }
      given.insert(name);
    }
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

// ------------------------------------------------------ standard surnames

bool UpdateStdSurnameList(qint64 relativeId) {
  Application& app = App();
  if (!Current()) return true;
  app.LoadMySurnames();
  if (!app.db) return true;
  RowSetPtr rs = app.GetData(
      QStringLiteral("Select Id, Seq, Name from Ahnentafels where RelativeId = ? Order By RelativeId, Seq"),
      {relativeId});
  if (!rs) return !ReadFailed();
  const bool isProfile = ProfileMethods::IsProfileRelative(relativeId, false);

  Transaction tx(*app.db);
  auto fail = [&]() {
    const DatabaseError error = app.db->LastError();
    tx.Rollback();
    FileMethods::myDatabaseException(QStringLiteral("UpdateStdSurnameList"), error, false);
    return false;
  };
  if (!tx.IsActive()) return fail();

  // The Surnames rows by standard surname (the first row of each), read once:
  // the table has no index and the pass is the only writer meanwhile.
  struct SurnameRow {
    qint64 id;
    QString alternates;
  };
  QHash<QString, SurnameRow> surnames;
  if (isProfile) {
    RowSetPtr srs = app.db->Select(QStringLiteral("Select Id, Surname, AlternateList from Surnames Order By Id"));
    if (!srs) return fail();
    for (srs->MoveToFirstRow(); !srs->AfterLastRow(); srs->MoveToNextRow()) {
      const QString s = srs->ColumnAt(1).StringValue();
      if (!surnames.contains(s)) surnames.insert(s, SurnameRow{srs->ColumnAt(0).IntegerValue(), srs->ColumnAt(2).StringValue()});
    }
  }
  // Entries handled so far by number, as saved: the father rule compares a
  // father with his child, whose number is lower.
  struct Saved {
    QString surname;
    QString stdSurname;
  };
  QHash<qint64, Saved> saved;
  Statement save =
      app.db->Prepare(QStringLiteral("Update Ahnentafels set Name = ?, Surname = ?, StdSurname = ? where Id = ?"));
  if (!save.IsValid()) return fail();

  // The forms of each stored name, worked out once: a pedigree repeats its
  // names, and the standard surnames they map to stay loaded as they were
  // until the pass ends.
  struct NameForms {
    QString name, surname, stdSurname;
  };
  QHash<QString, NameForms> forms;
  const int seqCol = rs->ColumnIndex(QStringLiteral("Seq"));
  const int nameCol = rs->ColumnIndex(QStringLiteral("Name"));
  const int idCol = rs->ColumnIndex(QStringLiteral("Id"));

  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    const qint64 seq = rs->ColumnAt(seqCol).IntegerValue();
    const QString stored = rs->ColumnAt(nameCol).StringValue();
    auto form = forms.constFind(stored);
    if (form == forms.constEnd()) {
      const QString filtered = AhnentafelMethods::toFilteredAhnentafelName(stored);
      const QString last = AhnentafelMethods::GetSurname(filtered);
      form = forms.insert(stored, NameForms{filtered, last, AhnentafelMethods::ToStdSurname(last)});
    }
    const QString name = form->name;
    const QString surname = form->surname;
    QString stdSurname = form->stdSurname;

    if (isProfile) {
      const QString spelling = surname;
      QString standard = stdSurname;
      if (seq != 1 && seq % 2 == 0) {
        // A father whose child's entry is missing keeps his own standard
        // surname; the pass goes on.
        const auto child = saved.constFind(seq / 2);
        if (child != saved.constEnd() &&
            child->surname.left(1).compare(stdSurname.left(1), Qt::CaseInsensitive) == 0) {
          standard = child->stdSurname;
          stdSurname = child->stdSurname;
        }
      }
      const QString lower = standard.toLower();
      const bool skipped = lower.isEmpty() || lower == QLatin1String("lnu") || lower == QLatin1String("unknown") ||
                           lower == QLatin1String("private") || lower == QLatin1String("_____");
      if (!skipped) {
        auto it = surnames.find(standard);
        if (it != surnames.end()) {
          QStringList list = it->alternates.split(QLatin1Char(','));
          list.append(spelling);
          StringFunctions::ToSortedList(list);
          const QString joined = list.join(QLatin1Char(','));
          if (joined != it->alternates) {
            if (!app.db->Execute(QStringLiteral("Update Surnames set AlternateList = ? where Id = ?"),
                                 {joined, it->id}))
              return fail();
            it->alternates = joined;
          }
        } else {
          DatabaseRow row;
          row.Set(QStringLiteral("Surname"), standard).Set(QStringLiteral("AlternateList"), standard);
          const qint64 id = app.db->AddRow(QStringLiteral("Surnames"), row);
          if (id < 0) return fail();
          surnames.insert(standard, SurnameRow{id, standard});
        }
      }
    }
    save.Reset();
    if (!save.BindAll({name, surname, stdSurname, rs->ColumnAt(idCol).IntegerValue()}) ||
        !save.Execute())
      return fail();
    if (!saved.contains(seq)) saved.insert(seq, Saved{surname, stdSurname});
  }
  if (!tx.Commit()) return fail();
  app.LoadMySurnames();
  return true;
}

}  // namespace GroupMethods
