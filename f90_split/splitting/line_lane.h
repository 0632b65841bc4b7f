// The lane for the lines that need nothing but passing on, which are most
// lines: whole lines that go where the line before them went join the run in
// hand (split_run.h) one after another, without a step of their own. Part of
// the input side, with line_input.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {

// Reads lines for the lane bound for `sink` (`nowhere`: the lines are
// dropped) while `passes(text)` says a line, terminator left out, is one for
// it: each such line joins the run in hand and is counted in the input's
// `line_number` (and in `held_count` when held). The lines found to be
// `other_line` as they were read ahead pass without being asked about
// (line_reader.h), and `unseen` is told what they were: `passes` must pass
// every such line.
// True when a line that does not pass ended the lane: it is in `line`, read
// and counted as read_one_line reads it. False when the lane ran out of
// whole lines in the read block, or could not start: the run in hand is
// bound elsewhere, or does not end where the next line begins, or a piece
// of a longer line comes next. read_one_line then reads on.
template <typename Passes>
[[nodiscard]] bool read_past_lane(split_run& split, line_destination sink, source_line& line,
                                  Passes&& passes, unseen_lines* unseen = nullptr) {
  input_state& input = split.input;
  line_run& run = input.in_hand;
  if (sink != line_destination::nowhere && (run.sink != sink || run.end != input.reader.unread()))
    return false;
  std::int64_t taken = 0;
  const bool ended = input.reader.next_unless_taken(line, taken, passes, unseen);
  if (taken > 0) {
    input.line_number += taken;
    if (sink != line_destination::nowhere)
      run.end = ended ? line.bytes.data() : input.reader.unread();
    input.count_joining(sink, taken);
  }
  if (ended) ++input.line_number;
  return ended;
}

}  // namespace kerfit
