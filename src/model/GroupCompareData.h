#pragma once
// The rows of the relative comparison page for the current profile: which
// relatives hold a group (or chosen ancestor entries), their rows in the
// relative list, their lines of descent from the couple, the segments they
// share with the profile, the band colours of the descendant list, the
// list's menu and the write of "Set Relative Family Group, Side & Status".
// Each function reads what it needs in a few queries over all ids at once;
// the page only copies the rows into its lists. Without a current profile
// nothing is listed.

#include <QColor>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Profile;

namespace GroupCompareData {

// The caption of ancestor mode.
QString AncestorCaption();
bool IsAncestorMode(const QString& caption);

// One row of the relative list, with its tag.
struct RelativeRow {
  qint64 id = -1;
  QStringList cells;  // Relative, Side, MRCA Note
};

// A row of the descendant list: eight shown cells, then the relative's
// source code (column 8) and two empty hidden cells.
struct DescendantRow {
  qint64 relativeId = -1;
  QStringList cells;
};

// A row of the segment list: seven shown cells and the hidden note.
struct SegmentRow {
  qint64 relativeId = -1;
  QStringList cells;
};

// "##0.0": one decimal, at least one digit before the point.
QString FormatPosition(double value);
// "####": the year as an integer, empty for 0.
QString FormatYear(qint64 year);

// The relatives of the current profile whose ahnentafels hold the group
// (letter case ignored), each once in the order the entries are stored:
// the profile's own relative, or one linked to the profile.
std::vector<qint64> GroupRelatives(const std::shared_ptr<Profile>& profile, const QString& group);

// The highest Seq of each relative among the entries (ids of Ahnentafels
// rows; a missing id is skipped), relatives in first-seen order.
void AncestorRelatives(const std::vector<qint64>& entryIds, std::vector<qint64>& rIds, std::vector<qint64>& seqs);

// The relative-list rows of rIds in their order. Another profile's own
// relative and a relative without any link are left out; with segmentOnly
// so is one without any segment link of any profile. Side and note come
// from the current profile's link, else from the relative's first link.
std::vector<RelativeRow> RelativeRows(const std::shared_ptr<Profile>& profile, const std::vector<qint64>& rIds,
                                      bool segmentOnly);

// The lines of descent of the selected relatives, in their order. In group
// mode each starts at the husband of the caption's couple; in ancestor mode
// (rIds and seqs from AncestorRelatives) at the chosen entry's father. The
// walk runs down to the relative's parent; missing numbers give no row.
std::vector<DescendantRow> DescendantRows(const std::vector<qint64>& selected, const QString& caption,
                                          const std::vector<qint64>& rIds, const std::vector<qint64>& seqs);

// The ahnentafel numbers of a line that starts at the couple above s: 2s,
// s, s div 2, ... down to 2. Empty for s of 0 or less.
std::vector<qint64> LineNumbers(qint64 s);

// Every segment link of the current profile with the selected relatives,
// relatives in the order given; a link whose segment is gone gives 0 and
// 0.0.
std::vector<SegmentRow> SegmentRows(const std::shared_ptr<Profile>& profile, const std::vector<qint64>& selected);

// What its database errors are reported under, the read of the profiles'
// own relatives for its lists included.
extern const QString kErrorContext;

// One entry of the band rule: the row's tag and its Relative text.
struct BandInput {
  qint64 relativeId = -1;
  QString relative;
};
// The background of each descendant row, top to bottom: rose for a
// profile's own relative, otherwise grid for row 0 and a switch between
// grid and white wherever the Relative text changes (letter case ignored).
std::vector<QColor> BandColours(const std::vector<BandInput>& rows, const QSet<qint64>& ownRelatives);

// The text colour of a descendant or ancestor-entry cell: column 0 in the
// colour of the source code held in the row's column 8, the rest black.
QColor TextColour(int column, const QString& sourceCode);

// The captions of the relative list's menu.
QStringList MenuItems(bool rowSelected, bool profileGroup);

// Family group, side, MRCA note and status of each relative from the
// current profile's entry of the group, in one transaction; relatives
// without a link to the profile and the profile's own relative are
// skipped. False, with everything undone, after a database error
// (reported) or when the profile has no entry of the group.
bool SetGroupFields(const std::shared_ptr<Profile>& profile, const std::vector<qint64>& relativeIds,
                    const QString& group);

}  // namespace GroupCompareData
