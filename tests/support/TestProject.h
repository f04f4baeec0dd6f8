#pragma once
// A fresh encrypted project database in a temporary Documents folder, opened
// as Db() the way the program opens one. The destructor closes it and
// resets the application state a test may have touched, so tests do not
// leak into each other.
//
//   TestProject project;                       // schema, status codes, sources
//   TestProject bare(TestProject::Bare);       // connected, no tables at all
//
// While it lives, App().Options is a fresh UserOptions and the fixed
// reference arrays (states, default regions, palette) are filled. Construct
// a MessageRecorder before the project to see messages of the open itself.

#include <QString>

#include "TestSupport.h"
#include "core/ProjectDatabase.h"

class Database;

class TestProject {
 public:
  enum Setup { Full, Bare };
  explicit TestProject(Setup setup = Full);
  ~TestProject();
  TestProject(const TestProject&) = delete;
  TestProject& operator=(const TestProject&) = delete;

  // The database file and the temporary Documents folder it lives in.
  QString Path() const { return path_; }
  const TempDocuments& Documents() const { return docs_; }
  Database& Db();

  // Closes Db() and marks the application disconnected.
  void Close();
  // Closes and opens the same file again with App().eKey. With runSetup the
  // schema routine, status codes and sources run as on a real open. False
  // (and App() left disconnected) when the file does not open.
  bool Reopen(bool runSetup = true);

 private:
  bool Open(bool create, bool runSetup);
  TempDocuments docs_;
  QString path_;
};

// A profile of this name whose own relative holds the kit key at the source
// (ProfileOrder 1); its Profiles and Relatives ids.
struct TestProfile {
  qint64 Id = -1;
  qint64 RelativeId = -1;
};
TestProfile AddTestProfile(const QString& name, const QString& kit, qint64 source);
