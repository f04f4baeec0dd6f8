/*
 * Gives paste tests a ready project and clipboard input. SetUp installs the recording hooks on the
 * global application, adds a relative with two Ancestry keys and one 23andMe key, ties a profile
 * row to that relative, and sets the profile on both the test project and the page under test.
 * Page builds a clipboard from a pair of fixture files and Clip from inline text, and a test then
 * passes either one to the page member. TearDown detaches the hooks before the fixture that owns
 * them is destroyed.
 */
#pragma once
// A project with one profile whose own relative holds the profile's Ancestry
// and 23andMe test ids, the status line recorded, and the synthetic pasted
// pages of tests/fixtures/webpages.

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/webparsers/WebPaste.h"

// googletest finds PrintTo by argument-dependent lookup, so these two stand in the global
// namespace beside QString and not in webpaste_test.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(" | ").toStdString() << "]"; }

namespace webpaste_test {

constexpr qint64 k23 = 1;
constexpr qint64 kAn = 5;
// The profile's test ids on the fixture pages.
inline const QString kListTestId = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
inline const QString kSharedTestId = QStringLiteral("1f2e3d4c-5b6a-4c7d-8a9b-0c1d2e3f4a5b");
inline const QString kComparedId = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
inline const QString kOwn23 = QStringLiteral("0123456789abcd00");

class StatusHooks : public MainHooks {
 public:
  void SetStatus(const QString& s) override { status = s; }
  QString status;
};

inline QString Fixture(const QString& name) {
  QFile f(QStringLiteral(TARNWICK_FIXTURES "/webpages/") + name);
  // A missing fixture gives a null string and no error, so Page then yields empty text and HasHtml
  // false.
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return WebPasteText::ToCrLf(QString::fromUtf8(f.readAll()));
}
inline ClipboardData Page(const QString& stem) {
  ClipboardData c;
  c.Html = Fixture(stem + QStringLiteral(".html"));
  c.Text = Fixture(stem + QStringLiteral(".txt"));
  c.HasHtml = !c.Html.isEmpty();
  return c;
}
inline ClipboardData Clip(const QString& html, const QStringList& lines) {
  ClipboardData c;
  c.Html = html;
  c.Text = lines.join(QStringLiteral("\r\n"));
  // Set even when html is empty, unlike Page, which derives the flag from the content.
  c.HasHtml = true;
  return c;
}

class WebPasteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    App().SetMainHooks(&hooks);
    own = AddRelative("Profile Person", kAn);
    profile = Db()->AddRow("Profiles", DatabaseRow()
                                           .Set("Name", QString("Profile Person"))
                                           .Set("ProfileInitials", QString("PP"))
                                           .Set("RelativeId", own)
                                           .Set("ImportExistingOnly", false));
    // AddRelative stores the flag as false, so the profile's own relative is switched over here.
    Db()->Execute("Update Relatives set isProfileRelative = 1 where Id = ?", {own});
    AddKey(own, kListTestId, kAn);
    AddKey(own, kSharedTestId, kAn);
    AddKey(own, kOwn23, k23);
    auto p = std::make_shared<Profile>();
    p->Id = profile;
    p->RelativeId = own;
    SetTestProfile(p, hooks);
    page.PasteProfile = p;
  }
  void TearDown() override {
    App().SetMainHooks(nullptr);
    QLocale::setDefault(QLocale::c());
  }

  static qint64 AddRelative(const QString& name, qint64 source) {
    return Db()->AddRow("Relatives", DatabaseRow()
                                         .Set("RelativeName", name)
                                         .Set("DataSource", source)
                                         .Set("Status", 0)
                                         .Set("isProfileRelative", false));
  }
  static void AddKey(qint64 relativeId, const QString& key, qint64 source, bool primary = true) {
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", relativeId)
                                  .Set("MatchKey", key)
                                  .Set("MatchSource", source)
                                  .Set("MatchName", QString())
                                  .Set("isPrimaryKey", primary));
  }
  static qint64 Count(const QString& sql, const Params& params = {}) {
    // A failed or empty select gives -1, which keeps it apart from a real count of 0.
    RowSetPtr rs = Db()->Select(sql, params);
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).IntegerValue() : -1;
  }
  static QStringList Cells(const std::vector<PasteRow>& rows, int column) {
    QStringList out;
    // value() gives an empty string where a row has no such column, so short rows still take their
    // place in the list.
    for (const auto& r : rows) out << r.Cells.value(column);
    return out;
  }

  // Declared first and therefore destroyed last, after the recorder, the hooks and the page.
  TestProject project;
  MessageRecorder messages;
  StatusHooks hooks;
  qint64 own = -1;
  qint64 profile = -1;
  WebPaste page;
};

}  // namespace webpaste_test
