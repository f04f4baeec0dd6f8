#pragma once
// A synthetic GEDCOM 5.5.1 file of realistic noise for the import's
// benchmark: people with names, events, change stamps, notes with CONC and
// CONT, source citations; source and media records; and one person whose
// pedigree runs 20 generations deep, collapsing from generation 10 on and
// holding one person who is their own ancestor.

#include <QByteArray>

struct SyntheticGedcomSpec {
  int individuals = 100000;
  int families = 35000;
  int generations = 20;
  int widestGeneration = 1024;  // pedigree collapse beyond this width
  unsigned seed = 20261217;
};

// The file's bytes; *root receives the GEDCOM id of the person with the
// deep pedigree.
QByteArray SyntheticGedcom(const SyntheticGedcomSpec& spec, qint64* root);
