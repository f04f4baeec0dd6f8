#pragma once
// Reads a part reader's next part and appends its rows to rows: what the
// reader's Next gives back.

#include <iterator>
#include <vector>

#include "core/PartReader.h"

template <typename Row>
bool NextInto(PartRowReader<Row>& reader, std::vector<Row>& rows, size_t work) {
  const bool more = reader.Next(work);
  std::vector<Row> part = reader.Take();
  rows.insert(rows.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  return more;
}
