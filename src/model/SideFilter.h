#pragma once
// The six side boxes of the lists of a relative's matches: a row whose side
// is unticked is left out; MRCA, when ticked, keeps only the MRCA rows. Each
// list applies it by its own rule of what a row's side and MRCA mark are.

struct SideFilter {
  bool Maternal = true;
  bool Paternal = true;
  bool Both = true;
  bool Unknown = true;
  bool IBS = true;
  bool MRCA = false;
};
