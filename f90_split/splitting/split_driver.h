// The splitting driver: one pass over an opened input, one classification per
// line, deciding for each line whether it is held, written, or starts or ends
// a unit.
#pragma once

#include <cstdint>

namespace kerfit {

struct split_run;  // split_run.h

// Splits the input that `open_in_file` opened; `file_index` is its 1-based
// index in `cmd_options`, for messages. False when an input or output failure
// stopped the split: its message is printed, and the run must end.
[[nodiscard]] bool process_in_file(split_run& split, std::int32_t file_index);

}  // namespace kerfit
