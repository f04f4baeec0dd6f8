/*
 * Clears shared state before each group test and writes or reads single ahnentafel rows by
 * relative and number.
 */
#pragma once
// A project with a current profile and helpers to write ahnentafel entries.

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/GroupMethods.h"

#include <ostream>

// Lets GoogleTest print a QString as quoted text instead of a list of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class GroupDbTest : public RelativeDbTest {
 protected:
  void SetUp() override {
    RelativeDbTest::SetUp();
    // The cache outlives a test, so colours from an earlier project could otherwise show up in the
    // next.
    GroupMethods::ClearGroupColorCache();
  }

 public:
  static qint64 AddEntry(qint64 relativeId, qint64 seq, const QString& name, const QString& stdSurname = QString(),
                         const QString& group = QString()) {
    DatabaseRow row;
    row.Set("RelativeId", relativeId).Set("Seq", seq).Set("Name", name).Set("StdSurname", stdSurname);
    row.Set("Surname", stdSurname).Set("GroupName", group);
    return Db()->AddRow("Ahnentafels", row);
  }
  static QString Field(qint64 relativeId, qint64 seq, const QString& column) {
    RowSetPtr rs = Db()->Select("Select * from Ahnentafels where RelativeId = ? and Seq = ?", {relativeId, seq});
    return rs && !rs->IsEmpty() ? rs->Column(column).StringValue() : QString("<none>");
  }
};
