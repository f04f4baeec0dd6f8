/*
 * Builds a GEDCOM text in memory: it first lays out the people and families as plain numbers, then
 * writes one record for each. The pedigree takes the lowest ids, and random families are drawn
 * from the ids above it until the family count is reached. One generator feeds both the families
 * and the people's details, so a draw added or removed anywhere changes whatever comes after it.
 * The person, family, source and media records refer to each other only by number, so their ranges
 * have to agree.
 */
#include "support/SyntheticGedcom.h"

#include <QString>
#include <algorithm>
#include <random>
#include <vector>

namespace {
// The person loop picks with fixed remainders, 10 for both name lists and 5 for the places. A list
// made shorter without changing them would be read past its end.
const char* kGiven[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Sarah", "James", "Ann", "George", "Jane"};
const char* kSurname[] = {"Smith", "Carter", "Dale", "Holm", "Berg", "Wood", "Marsh", "Snow", "Field", "Stone"};
const char* kPlace[] = {"Leeds, Yorkshire, England", "Boston, Suffolk, Massachusetts, USA", "Cork, Ireland",
                        "York, Yorkshire, England", "Uppsala, Sweden"};
}  // namespace

QByteArray SyntheticGedcom(const SyntheticGedcomSpec& spec, qint64* root) {
  std::mt19937 rng(spec.seed);
  QByteArray out;
  // A guess of 400 bytes a person; a poor guess costs only reallocations.
  out.reserve(spec.individuals * 400);
  out += "0 HEAD\n1 SOUR SYNTH\n2 VERS 1.0\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";

  // The pedigree: generation g holds min(2^g, widest) people; person i of
  // generation g has the father 2i and the mother 2i+1 of generation g+1,
  // taken modulo its width.
  std::vector<std::vector<int>> gen(size_t(spec.generations) + 1);
  // Ids run through the generations without gaps. With the default sizes generations 0 to 9 take
  // 1023 ids and the eleven from 10 to 20 take 1024 each, so next ends at 12288. spec.individuals
  // has to reach at least 12287 for each of these people to get a record.
  int next = 1;
  for (int g = 0; g <= spec.generations; ++g) {
    // The shift stops at 30 so that it stays within an int for deep pedigrees.
    const int width = std::min(1 << std::min(g, 30), spec.widestGeneration);
    for (int i = 0; i < width; ++i) gen[size_t(g)].push_back(next++);
  }
  *root = gen[0][0];
  struct Fam {
    int husband = 0, wife = 0;
    std::vector<int> children;
  };
  std::vector<Fam> families;
  for (int g = 0; g < spec.generations; ++g) {
    const auto& parents = gen[size_t(g) + 1];
    const int width = int(parents.size());
    // Index into families for each couple, or -1 while it has none, so that children who share
    // parents join one family. With width 1024, persons 0 and 512 both come to couple 0 and become
    // siblings.
    std::vector<int> familyOfCouple(size_t(width), -1);
    for (int i = 0; i < int(gen[size_t(g)].size()); ++i) {
      const int couple = (2 * i) % width;
      if (familyOfCouple[size_t(couple)] < 0) {
        familyOfCouple[size_t(couple)] = int(families.size());
        // The second remainder matters for an odd width, where the couple can start at the last
        // person and the wife wraps round to the first.
        families.push_back({parents[size_t(couple)], parents[size_t(couple + 1) % size_t(width)], {}});
      }
      families[size_t(familyOfCouple[size_t(couple)])].children.push_back(gen[size_t(g)][size_t(i)]);
    }
  }
  // One person their own ancestor: the top line's first man is the child
  // of a couple two generations below him.
  families.push_back(
      {gen[size_t(spec.generations) - 2][0], gen[size_t(spec.generations) - 2][1], {gen[size_t(spec.generations)][0]}});
  // Everyone else in ordinary families.
  std::uniform_int_distribution<int> anyone(next, std::max(next, spec.individuals));
  // Draws start above the pedigree, so these families leave its lines alone. When the pedigree
  // already uses up spec.individuals the loop does not run, and the max above keeps the range
  // valid.
  while (int(families.size()) < spec.families && next <= spec.individuals) {
    Fam f{anyone(rng), anyone(rng), {}};
    const int kids = 1 + int(rng() % 3);
    for (int k = 0; k < kids; ++k) f.children.push_back(anyone(rng));
    families.push_back(std::move(f));
  }

  for (int id = 1; id <= spec.individuals; ++id) {
    // One draw decides the whole person. For r = 47 that is Ann Berg, male, born 20 JAN 1747 in
    // Cork, with christening, death in 1807, residence and photo 8, but no note, as bit 16 is not
    // set.
    const unsigned r = rng();
    out += "0 @I" + QByteArray::number(id) + "@ INDI\n";
    out += QByteArray("1 NAME ") + kGiven[r % 10] + " /" + kSurname[(r / 10) % 10] + "/\n";
    out += QByteArray("2 GIVN ") + kGiven[r % 10] + "\n2 SURN " + kSurname[(r / 10) % 10] + "\n";
    out += (r & 1) ? "1 SEX M\n" : "1 SEX F\n";
    out += "1 BIRT\n2 DATE " + QByteArray::number(1 + r % 28) + " JAN " + QByteArray::number(1700 + r % 300) +
           "\n2 PLAC " + kPlace[r % 5] + "\n2 SOUR @S" + QByteArray::number(1 + r % 50) + "@\n3 PAGE p. 12\n";
    if (r & 2) out += "1 CHR\n2 DATE 1800\n2 PLAC Parish church\n";
    if (r & 4)
      out += "1 DEAT\n2 DATE ABT " + QByteArray::number(1760 + r % 300) + "\n2 PLAC " + kPlace[(r / 3) % 5] + "\n";
    if (r & 8) out += "1 RESI\n2 DATE 1851\n2 PLAC " + QByteArray(kPlace[(r / 7) % 5]) + "\n";
    // CONC joins its text directly to the line before, so the second blank after the tag is the
    // space between the words.
    if (r & 16) out += "1 NOTE A note about this person that runs on\n2 CONC  for a while\n2 CONT and a second line.\n";
    if (r & 32) out += "1 OBJE @M" + QByteArray::number(1 + r % 20) + "@\n";
    out += "1 CHAN\n2 DATE 3 MAR 2015\n3 TIME 12:00:00\n";
  }
  for (size_t i = 0; i < families.size(); ++i) {
    const Fam& f = families[i];
    // The person records carry no family links of their own, so the pedigree stands in these
    // records alone.
    out += "0 @F" + QByteArray::number(qint64(i) + 1) + "@ FAM\n";
    out += "1 HUSB @I" + QByteArray::number(f.husband) + "@\n1 WIFE @I" + QByteArray::number(f.wife) + "@\n";
    for (int c : f.children) out += "1 CHIL @I" + QByteArray::number(c) + "@\n";
    out += "1 MARR\n2 DATE " + QByteArray::number(1700 + int(i % 300)) + "\n2 PLAC " + kPlace[i % 5] + "\n";
    out += "1 CHAN\n2 DATE 1 JAN 2016\n";
  }
  // The counts 50 and 20 match the remainders used for the source citations and photo links above,
  // so each reference finds its record.
  for (int s = 1; s <= 50; ++s)
    out += "0 @S" + QByteArray::number(s) + "@ SOUR\n1 TITL Parish registers " + QByteArray::number(s) +
           "\n1 NOTE Transcribed\n2 CONC  by hand\n";
  for (int m = 1; m <= 20; ++m)
    out += "0 @M" + QByteArray::number(m) + "@ OBJE\n1 FILE photo" + QByteArray::number(m) + ".jpg\n2 FORM jpg\n";
  out += "0 TRLR\n";
  return out;
}
