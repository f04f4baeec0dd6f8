// Names suggested for database files, and the completion of chosen names.
#include <gtest/gtest.h>

#include "core/DatabaseNames.h"

namespace {

// Month, day, hour, minute and second include single digits, so the expected "2026-03-07_14-05-09"
// also checks the zero padding.
const QDateTime kNow(QDate(2026, 3, 7), QTime(14, 5, 9));

TEST(DatabaseNamesTest, DerivedNames) {
  EXPECT_EQ(DatabaseNames::NewDatabaseName(kNow.date()), "TNWK_created_on_2026-03-07.db");
  const struct {
    const char* current;
    const char* decrypted;
    const char* backup;
  } cases[] = {
      {"Smith.db", "Smith_Decrypted.db", "Smith_Backup_2026-03-07_14-05-09.db"},
      {"Smith_Backup_2025-01-01_01-02-03.db", "Smith_Backup_2025-01-01_01-02-03_Decrypted.db",
       "Smith_Backup_2026-03-07_14-05-09.db"},
      // Only a trailing ".db" is taken off.
      {"my.dbase.db", "my.dbase_Decrypted.db", "my.dbase_Backup_2026-03-07_14-05-09.db"},
      {"Family.DB", "Family_Decrypted.db", "Family_Backup_2026-03-07_14-05-09.db"},
      {"_Backup_x.db", "_Backup_x_Decrypted.db", "_Backup_2026-03-07_14-05-09.db"},
      {"smith_backup_old.db", "smith_backup_old_Decrypted.db", "smith_Backup_2026-03-07_14-05-09.db"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DatabaseNames::DecryptedName(c.current), c.decrypted) << c.current;
    // The backup name is cut at "_Backup_", in any case, before the new time is added:
    // "Smith_Backup_2025-01-01_01-02-03.db" becomes "Smith" plus the new stamp. Backups of backups
    // thus do not grow longer names, while DecryptedName keeps the old stamp.
    EXPECT_EQ(DatabaseNames::BackupName(c.current, kNow), c.backup) << c.current;
  }
}

TEST(DatabaseNamesTest, ChosenNamesEndInDb) {
  EXPECT_EQ(DatabaseNames::CompleteExtension("/d/Smith"), "/d/Smith.db");
  EXPECT_EQ(DatabaseNames::CompleteExtension("/d/Smith.DB"), "/d/Smith.DB");
  // A foreign extension is kept and ".db" added after it, not swapped, so the chosen name stays
  // recognisable.
  EXPECT_EQ(DatabaseNames::CompleteExtension("/d/Smith.sqlite"), "/d/Smith.sqlite.db");
  EXPECT_EQ(DatabaseNames::CompleteExtension("/d/my.dbase"), "/d/my.dbase.db");
}

TEST(DatabaseNamesTest, FolderOfTheCurrentDatabase) {
  EXPECT_EQ(DatabaseNames::FolderOfCurrentDatabase("/home/a/Tarnwick", ""), "/home/a/Tarnwick");
  // Just the last "Smith.db" is taken off; the folder of the same name and its closing slash stay.
  EXPECT_EQ(DatabaseNames::FolderOfCurrentDatabase("/home/a/Smith.db/Smith.db", "Smith.db"), "/home/a/Smith.db/");
  EXPECT_TRUE(DatabaseNames::SamePath("/tmp/x/A.db", "/tmp/x/a.DB"));
  EXPECT_FALSE(DatabaseNames::SamePath("/tmp/x/A.db", "/tmp/y/A.db"));
}

}  // namespace
