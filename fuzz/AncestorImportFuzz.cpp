// Runs the GEDCOM reader (with Load Ancestors), the pasted ancestor-list
// parser or the One2Tree conversion on each input, against a project with
// one profile; every input's writes are rolled back.

#include <cstdint>

#include "FuzzProject.h"
#include "import/ahnentafel/HostileInput.h"
#include "import/gedcom/HostileInput.h"

namespace {
void Setup() {
  std::shared_ptr<Profile> p = fuzz_project::Open();
  Application& a = App();
  const qint64 own = p->RelativeId;
  Db()->AddRow("Ahnentafels", DatabaseRow().Set("RelativeId", own).Set("Seq", 1).Set("Name", QString("Me")));
  SetTestProfile(p);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
#if ANCESTOR_TARGET == 0
  gedcom::RunHostileInput(App().Main().CurrentProfile(), input);
#elif ANCESTOR_TARGET == 1
  pasted::RunHostilePaste(input);
#else
  pasted::RunHostileOne2Tree(input);
#endif
  return 0;
}
