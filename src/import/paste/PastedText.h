#pragma once
// Turns the text a user pasted for a paste template into import lines:
// fields separated by "~", one record per element. Every template gets the
// common edits; a GEDmatch template's page is then recognised by its marker
// text and reshaped (segment-matching pages, triangulation pages, and the
// one-to-one comparisons and one-to-many lists).

#include <QString>
#include <QStringList>

namespace PastedText {

// Carriage return and line feed pairs and lone line feeds become single
// carriage returns, the line end the preparation splits at.
QString NormaliseLineEnds(const QString& text);

// The common edits and, for the source "GedMatch" (letter case ignored),
// the page's reshaping. The text's line ends may be of any kind. An empty
// text gives no line.
QStringList GedMatchPreProcessing(const QString& pasted, const QString& matchSource);

// Puts the two kits of each "Comparing Kit" heading in front of the lines
// after it, then keeps only lines of at least nine fields.
void ModGedMatch(QStringList& lines);

}  // namespace PastedText
