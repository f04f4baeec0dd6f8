// Runs one parser of pasted pages on each input against a project with one
// profile and a few keys; every input's writes are rolled back.

#include <cstdint>

#include "FuzzProject.h"
#include "core/ProjectDatabase.h"
#include "import/webparsers/PasteInput.h"
#include "import/webparsers/WebPaste.h"

namespace {
// Runs once from LLVMFuzzerInitialize, before any input opens a transaction, so these rows outlast
// each input's rollback.
void Setup() {
  std::shared_ptr<Profile> p = fuzz_project::Open();
  Application& a = App();
  const qint64 own = p->RelativeId;
  // All five keys belong to the profile's own relative as primary keys, in differing shapes: two
  // dashed, one plain hex, one letter plus digits and one with a "D-" prefix.
  for (const char* key : {"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D", "1f2e3d4c-5b6a-4c7d-8a9b-0c1d2e3f4a5b",
                          "0123456789abcd00", "A123456", "D-AAAAAAAA-1111-4111-8111-000000000001"})
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", own)
                                  .Set("MatchKey", QString::fromLatin1(key))
                                  .Set("MatchSource", PASTE_SOURCE)
                                  .Set("isPrimaryKey", true));
  // A second relative whose one key is not primary, so a pasted key can also match a row that is
  // not a primary key.
  const qint64 merged = Db()->AddRow("Relatives", DatabaseRow().Set("RelativeName", QString("Merged")));
  Db()->AddRow("MatchKeys", DatabaseRow()
                                .Set("RelativeId", merged)
                                .Set("MatchKey", QString("b2b2b2b2b2b2b2b2"))
                                .Set("MatchSource", PASTE_SOURCE)
                                .Set("isPrimaryKey", false));
  SetTestProfile(p);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PasteInput in = ToPasteInput(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  Database& db = *Db();
  // Opened before the paste and both updates, so the rollback below covers whatever they write and
  // the next input meets the same rows.
  db.Begin();
  WebPaste page;
  page.SourceId = PASTE_SOURCE;
  page.PasteProfile = App().Main().CurrentProfile();
  page.Paste(in.DataType, in.Clip);
  // Updates need parsed rows: type 1 goes on to relatives, type 2 to ICWs, and other types stop
  // after parsing.
  if (!page.ShownRows().empty()) {
    if (in.DataType == 1) page.UpdateRelatives();
    if (in.DataType == 2) page.UpdateICWs();
  }
  db.Rollback();
  return 0;
}
