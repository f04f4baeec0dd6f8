#pragma once
// One person handed over to the database by an importer, a page parser,
// manual entry or the profiles page, with the upsert that stores it.

#include <QDateTime>
#include <QString>
#include <memory>

class Profile;

class Relative {
 public:
  Relative() = default;
  virtual ~Relative() = default;

  QString AncestorList;
  QString ContactName;
  qint64 DataSource = -1;
  QString Email;
  QString ErrorMsg;
  QString Ethnicity;
  QString Family_Tree;
  bool Hint = false;
  qint64 Id = -1;
  QString ImportMsg;
  bool isNew = false;
  bool isProfileRelative = false;
  double LargestSegment = 0.0;
  QString Locations;
  QString Maternal_Halogroup;
  QString MRCANote;
  QString Notes;
  QString OtherLink;
  QString Paternal_Halogroup;
  QString Phone;
  QString PrimaryKey;
  qint64 ProfileId = -1;
  QString ProfileKey;
  QString RelativeName;
  QString ResearchNotes;
  QString SecondaryKey;
  QString Sex;
  QString Side;
  qint64 Status = 0;
  QDateTime StatusDate;
  QString SurnameList;
  double TotalCMS = 0.0;
  qint64 TotalSegments = 0;
  QString UserDefined;

  // True when a key row was written.
  virtual bool AddMatchKeyRecord(qint64 source, const QString& key, const QString& name);
  // Creates or completes the link to the profile (ProfileId; none for -1)
  // and its shared-DNA totals. False after a database error (reported).
  virtual bool AddProfileToRelative();
  // Stores the person; the relative's id, or -1 with the reason in ErrorMsg
  // (or a database error reported, nothing of the person written). A
  // ProfileId of -1 becomes the given profile's.
  virtual qint64 AddRelativeToDatabase(const std::shared_ptr<Profile>& profile, bool noProfileLink);
  virtual void Constructor();
  virtual QString FormatEthnicity(const QString& text) const;
  virtual QString FormatLocations(const QString& text) const;
  virtual QString FormatSurnameList(const QString& text) const;
  // Renames the key row; false after a database error.
  virtual bool UpdateKeyName(const QString& key, qint64 source, const QString& name);
};

// Holds what an import reads once instead of per record: for each profile
// its existence, its import-existing-only flag and its own relative; the
// stored forms of the ethnicity and location texts seen; and the highest
// relative id that a profile link or totals row names, so that a relative
// added above it gets its link and totals without a read. Create one around
// a batch of upserts; without one every upsert reads them anew.
class RelativeImportScope {
 public:
  RelativeImportScope();
  ~RelativeImportScope();
  RelativeImportScope(const RelativeImportScope&) = delete;
  RelativeImportScope& operator=(const RelativeImportScope&) = delete;
};
