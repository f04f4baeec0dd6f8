#pragma once
// One ancestor entry of a relative's ahnentafel (entry 1 the person, 2n the
// father and 2n+1 the mother of n), as the import and the ahnentafel page
// store it; and one ancestor of the MRCA panel's list.

#include <QHash>
#include <QString>

#include "core/Database.h"
#include "model/AhnentafelMethods.h"

class Ahnentafel {
 public:
  Ahnentafel() { Constructor(); }
  virtual ~Ahnentafel() = default;

  QString BirthPlace;
  qint64 Born = 0;  // 0 or less: unknown
  QString DeathPlace;
  qint64 Died = 0;
  QString ErrMsg;     // the caller's outcome text; not used here
  QString GivenName;  // builds Name when Name is empty
  QString Name;
  qint64 RelativeId = -1;  // informational; AddtoDatabase takes its argument
  qint64 Seq = -1;         // below 1: never stored
  QString Surname;

  // Cleans Surname and Name in the record, then updates the relative's row
  // with this Seq or adds one; returns that row's Id. A database error is
  // reported and the entry is not stored (-1, as for a Seq below 1).
  virtual qint64 AddtoDatabase(qint64 relativeId);
  virtual void Constructor();
  // "Surname, Given b. 1850 d.1910".
  virtual QString toAncestorString() const;
};

// Stores many entries of one relative with its statements prepared once and
// each place put in standard form once; the caller holds the transaction.
// Add behaves as Ahnentafel::AddtoDatabase. A store told that the relative
// has no entries (the caller deleted them in its transaction) finds repeated
// numbers among the rows it added instead of reading them back.
class AhnentafelStore {
 public:
  AhnentafelStore(Database* db, qint64 relativeId, bool startsEmpty = false)
      : db_(db), relativeId_(relativeId), startsEmpty_(startsEmpty) {}
  qint64 Add(Ahnentafel& a);
  // The Name the last successful Add stored.
  const QString& StoredName() const { return storedName_; }

 private:
  bool Find(qint64 seq, qint64& id);
  Database* db_;
  qint64 relativeId_;
  bool startsEmpty_;
  Statement find_, update_, insert_;
  AhnentafelMethods::StdLocations places_;
  QHash<qint64, qint64> added_;  // Seq -> first Id added, when startsEmpty_
  QString storedName_;
};

class AncestorList {
 public:
  AncestorList() = default;
  AncestorList(qint64 id, const QString& name, qint64 generation, const QString& side, const QString& group,
               const QString& sex) {
    Constructor(id, name, generation, side, group, sex);
  }
  void Constructor(qint64 id, const QString& name, qint64 generation, const QString& side, const QString& group,
                   const QString& sex);

  qint64 Generation = -1;
  QString Group;
  qint64 Id = -1;
  QString Name;
  QString Sex;
  QString Side;
};
