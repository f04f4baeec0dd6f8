#pragma once
// A project with a current profile, and a GEDCOM importer loaded from text
// or from a fixture file.

#include <QBuffer>
#include <QFile>

#include "core/ProjectDatabase.h"
#include "import/gedcom/GedcomImporter.h"
#include "model/RelativeTestSupport.h"

class GedcomTest : public RelativeDbTest {
 public:
  void SetUp() override {
    RelativeDbTest::SetUp();
    importer.ImportProfile = App().Main().CurrentProfile();
  }
  static QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(TARNWICK_FIXTURES "/gedcom/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A 5.5.1 file of these records.
  static QByteArray File(const QString& records) {
    return ("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + records + "\n0 TRLR\n").toUtf8();
  }
  gedcom::LoadOutcome Load(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return importer.LoadGedcom(buffer, nullptr);
  }
  qint64 RowOf(qint64 gedcomId) {
    RowSetPtr rs = importer.GetAncestor(gedcomId);
    return rs && !rs->IsEmpty() ? rs->At(0, "Id").IntegerValue() : -1;
  }
  QString Column(qint64 gedcomId, const QString& column) {
    RowSetPtr rs = importer.GetAncestor(gedcomId);
    return rs && !rs->IsEmpty() ? rs->At(0, column).StringValue() : QString("<none>");
  }
  // "name <- father + mother" of every working row in file order, each
  // person named "GivenName Surname"; a parent the file does not give, or
  // whose row is missing, is empty.
  QStringList Lineage() {
    return Lines(
        "SELECT a.GivenName || ' ' || a.Surname, f.GivenName || ' ' || f.Surname, "
        "m.GivenName || ' ' || m.Surname FROM Ancestors a LEFT JOIN Ancestors f ON f.GedcomId = a.FatherId "
        "LEFT JOIN Ancestors m ON m.GedcomId = a.MotherId ORDER BY a.Id",
        "%1 <- %2 + %3");
  }
  // "husband + wife, date, place" of every family in file order.
  QStringList Couples() {
    return Lines(
        "SELECT f.GivenName || ' ' || f.Surname, m.GivenName || ' ' || m.Surname, c.MarriageDate, "
        "c.MarriageLocation FROM Marriages c LEFT JOIN Ancestors f ON f.GedcomId = c.FatherId "
        "LEFT JOIN Ancestors m ON m.GedcomId = c.MotherId ORDER BY c.Id",
        "%1 + %2, %3, %4");
  }
  // The GEDCOM id of the person at that place in the file, from 0.
  qint64 GedcomIdAt(int index) {
    RowSetPtr rs = importer.GetData("SELECT GedcomId FROM Ancestors ORDER BY Id LIMIT 1 OFFSET ?", {index});
    return rs && !rs->IsEmpty() ? rs->At(0, 0).IntegerValue() : -1;
  }
  // Each row of the working query written into the pattern, column by column.
  QStringList Lines(const QString& sql, const QString& pattern) {
    QStringList out;
    RowSetPtr rs = importer.GetData(sql);
    for (int r = 0; rs && r < rs->RowCount(); ++r) {
      QString line = pattern;
      for (int c = 0; c < rs->ColumnCount(); ++c) line = line.arg(rs->At(r, c).StringValue());
      out << line;
    }
    return out;
  }
  // Load Ancestors for the person with that GEDCOM id into the relative.
  gedcom::WriteOutcome Write(qint64 gedcomId, qint64 relativeId) {
    importer.aId = RowOf(gedcomId);
    importer.rId = relativeId;
    return importer.LoadAncestors();
  }
  // "seq=Name" of the relative's entries, in the order they were added.
  static QStringList Entries(qint64 relativeId) {
    QStringList out;
    RowSetPtr rs = Db()->Select("Select Seq, Name from Ahnentafels where RelativeId = ? order by Id", {relativeId});
    for (int r = 0; rs && r < rs->RowCount(); ++r) out << rs->At(r, 0).StringValue() + "=" + rs->At(r, 1).StringValue();
    return out;
  }

  // A column of the relative's entry with that number.
  static QString GroupDbField(qint64 relativeId, qint64 seq, const QString& column) {
    RowSetPtr rs = Db()->Select("Select * from Ahnentafels where RelativeId = ? and Seq = ?", {relativeId, seq});
    return rs && !rs->IsEmpty() ? rs->Column(column).StringValue() : QString("<none>");
  }

  gedcom::GedcomImporter importer;
};
