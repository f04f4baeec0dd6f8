#pragma once
// One testing company or other data source known to the database, and the
// text form in which its colour is stored.

#include <QColor>
#include <QString>
#include <optional>

class RowSet;

class Sources {
 public:
  Sources() = default;
  // Stores the values as given; Id stays -1.
  Sources(int sourceCode, const QString& name, const QString& shortName, const QColor& colorMe, bool noDelete,
          bool divideBasePairs, bool hasSegmentData);
  // Reads the current row of a Sources row set. An empty or unreadable
  // colour gets a random default colour, held in memory only.
  explicit Sources(const RowSet& rs);
  virtual ~Sources() = default;

  // Writes this record into the Sources table. An existing row with the same
  // code is updated only when updateExisting is set, and then keeps its
  // colour unless writeColor is set; a new row always gets the colour and
  // the trimmed name. A record without a code (-1) gets the next free one.
  // False when a read or write failed (already reported).
  bool AddToDatabase(bool writeColor, bool updateExisting);

  // "&h" and eight hex digits, alpha first (00 for opaque), then red, green, blue.
  static QString ColorText(const QColor& color);
  // Reads "&hAARRGGBB" (alpha 00 = opaque) or a literal "&cRRGGBB[AA]" (AA =
  // transparency); nothing for any other text.
  static std::optional<QColor> ParseColor(const QString& text);

  qint64 Id = -1;
  int SourceCode = -1;
  QString Name;
  QString ShortName;
  QColor ColorMe{0, 0, 0};
  bool NoDelete = false;
  bool DivideBasePairs = false;
  bool HasSegmentData = false;
};
