#pragma once
// The user's preferences with their defaults. Three of them travel as
// comma-joined lists in the Settings row.

#include <QString>
#include <QStringList>
#include <array>

// The segment list page's chromosome row and side filters, as the match-page
// list of the settings reads and saves them (positions 0 to 4).
struct MatchSelectors {
  static constexpr int kChromosomeRows = 23;  // chromosomes 1 to 22 and X
  int ChromosomeRow = -1;
  std::array<bool, 4> Sides{};  // maternal, paternal, unknown, hidden
  // False when the row does not exist.
  bool SetChromosomeRow(int row) {
    if (row < 0 || row >= kChromosomeRows) return false;
    ChromosomeRow = row;
    return true;
  }
};

class UserOptions {
 public:
  UserOptions();  // every default; dbFolder = the data folder
  virtual ~UserOptions() = default;

  void SetDisplayOptions();
  void SetImportOptions();
  void SetMatchPageOptions();
  void UpdateDisplayOptions();
  void UpdateImportOptions();
  void UpdateMatchPageOptions();

  // Display list, positions 0 to 24.
  qint64 MinSegmentLength = 5;
  qint64 OverlappingLength = 5;
  qint64 ShowNewDays = 0;
  qint64 OpeningPage = 0;
  bool DisplayNotes = false;
  QString MHMemberId;
  qint64 MinimumTotalCMS = 0;
  qint64 MinimumComparisonCms = 0;
  qint64 LastRelativeId = -1;
  bool AssumeSingleNameIsSurname = true;
  bool HideWindow = true;
  QString myName;
  QString myEmail;
  QString myFormLetter = QStringLiteral(
      "I am researching my family history through DNA analysis.  Would you like to compare family trees to see if "
      "we can find a common ancestor?");
  qint64 OpeningTab = 0;
  qint64 DisplayCMSIndex = 0;
  bool AddStatusToNote = true;
  bool CopyMRCANote = false;
  bool UseArrowKeys = false;
  qint64 AnalysisChr = 1;
  bool SegmentOnlySearch = true;
  bool ProfileSpecificSearch = true;
  qint64 MaxTotalCMS = 9999;
  QString myDomain = QStringLiteral(".com");
  QString MHMemberId2;

  // Import list, positions 0 to 14.
  qint64 ImportCMS = 7;
  qint64 ImportSNPs = 200;
  qint64 ImportXCMS = 10;
  bool ImportAddRelatives = true;
  bool ImportFalsePositives = false;
  bool UseMemoryJournal = false;
  qint64 PauseImport = 0;
  bool ReplaceData = false;
  bool UsePrimaryKey = true;
  qint64 ImportLength = 2;
  QString AllowedChars = QStringLiteral("- ( ) . _ * < > '");
  bool ShowImportMsg = true;
  bool FormatStdLocation = false;
  bool ImportOnlySharedICWs = false;
  bool Relatives4ProfileOnly = true;

  // Kept outside the lists.
  QString CurrentDatabase;
  QString dbFolder;
  QString BackupLocation;
  QString BackupDirectory;
  qint64 VersionNotes = 0;
  QStringList DisplayOptions;
  QStringList ImportOptions;
  QStringList MatchPageOptions;
};
