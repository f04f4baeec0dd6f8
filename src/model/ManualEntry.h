#pragma once
// The rules behind typing a relative in by hand: the save of a name and key
// through the importers' upsert, the profile link, the shared-match rows and
// the segments checked against the chromosome lengths. The window hands in
// what its fields and pop-ups hold and shows what comes back.

#include <QString>
#include <QStringList>
#include <optional>

namespace ManualEntry {

// The entry as the window holds it.
struct Form {
  qint64 rId = -1;      // the relative the form works on
  qint64 rId4icw = -1;  // the other relative of the last shared match stored
  QString name;         // the name field
  QString key;          // the key field
  int sourceIndex = 0;  // selected row of the source pop-up; 0 is its prompt
  qint64 source = -1;   // that row's tag
  qint64 profile = -1;  // tag of the profile pop-up's selected row
  QString status;       // the status line
};

// Checks name, key, source and profile, then stores the relative, links it
// to the profile and makes sure of its shared-match row with the profile's
// own relative, all in one transaction. saved: the relative is stored and
// rId holds it.
struct SaveOutcome {
  bool saved = false;
  bool icwRowReset = false;  // a shared-match row was written
};
SaveOutcome SaveRelativeData(Form& form);

// Stores the shared match typed in the grid's entry row (name and key
// cells): finds or creates that relative, then writes its rows with the
// profile's own relative and with rId. nameCell takes the stored name of a
// known key. stored: the store ran to its end (Save off, New on).
struct IcwOutcome {
  bool stored = false;
  bool icwRowReset = false;
};
IcwOutcome SaveICWData(Form& form, QString& nameCell, const QString& keyCell);

// Stores the segment typed in the grid's entry row (Chr, Start, End, cMs)
// between rId and the profile's own relative. Added and Error set the
// status line; InvalidValues is for the window's message box.
enum class SegmentResult { InvalidValues, NoProfile, Added, Error };
SegmentResult AddSegment(Form& form, const QStringList& cells);

// True when the four values form a segment within the chromosome's length.
bool VerifySegment(int chr, double start, double end, double cms);
// A plain decimal with an optional sign and decimal point (blanks around it
// ignored); nothing for anything else.
std::optional<double> ToNumber(const QString& text);

// Links the relative to the profile when it is not yet; the status line
// says so. False after a database error (not reported here).
bool SaveP2R(qint64 profile, qint64 relative, QString& status);

// Writes the pair's shared-match row with zero totals when it has none.
enum class IcwWrite { Exists, Written, Refused, Failed };
IcwWrite AddICW(qint64 a, qint64 b, qint64 source, QString& status);

// The relative's first key row (lowest Id): its source and key.
struct StoredKey {
  qint64 source = -1;
  QString key;
};
std::optional<StoredKey> FirstKey(qint64 relativeId);

}  // namespace ManualEntry
