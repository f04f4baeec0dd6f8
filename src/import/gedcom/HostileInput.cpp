/*
 * Loads the bytes through an in-memory buffer, then runs the ancestor load inside a transaction of
 * its own that ends in a rollback.
 */
#include "import/gedcom/HostileInput.h"

#include <QBuffer>

#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/gedcom/GedcomImporter.h"

namespace gedcom {

void RunHostileInput(const std::shared_ptr<Profile>& profile, const QByteArray& input) {
  QByteArray bytes = input;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return;
  GedcomImporter importer;
  const LoadOutcome loaded = importer.LoadGedcom(buffer, nullptr);
  if (!loaded.replaced) return;
  const std::vector<PersonListRow> people = importer.PersonList();
  if (people.empty() || !profile || !Db()) return;
  // The pick comes from a hash of the bytes, so the same input picks the same person; the empty
  // check above keeps the modulo off zero.
  importer.aId = people[qHash(input) % people.size()].id;
  importer.rId = profile->RelativeId;
  importer.ImportProfile = profile;
  Transaction t(*Db());
  importer.LoadAncestors();
  t.Rollback();
}

}  // namespace gedcom
