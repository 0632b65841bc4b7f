// Names for units that cannot have their own: a base word and the first
// three-digit number, 000 to 999, whose file can be created new.
//
//   BLOCK DATA without a name, or whose name is taken: blkdtaNNN
//   any other unit without a name, or whose name is taken: zzzNNN
//   a main program without a PROGRAM statement: mainNNN
#pragma once

#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"

namespace kerfit {

struct split_run;  // split_run.h

struct generated_base {
  std::string_view word;   // "blkdta", "zzz" or "main"
  std::string_view label;  // how the notice names a unit without a name
};

// The base word for `type`, reading `block_data_seen` and `program_seen` as
// the classifier left them for the unit statement.
[[nodiscard]] generated_base base_for(split_run& split, anonymous_type type);

// Creates the run's output file under the first free generated name for `type` with the
// run's extension, and leaves that name (extension included) in
// `out_file_name`. `unit_name` names the unit in a failure message (empty: an anonymous unit,
// named there by its generated name). Every
// failure is reported and fatal.
void make_file_name(split_run& split, anonymous_type type, std::string_view unit_name);

// Creates the run's output file new under `out_file_name`; false when the name is taken. Any
// other failure is reported, naming `unit_name`, and is fatal.
[[nodiscard]] bool create_out_file(split_run& split, std::string_view unit_name);

// True when `name` can stand as a file name in the current directory: no
// path separator of either kind, no control character (bytes 0 to 31 and
// 127, NUL included), and nothing else the platform's file system cannot hold
// (platform/file_names.h).
[[nodiscard]] bool is_plain_file_name(std::string_view name);

// Copies `name` and the extension into `out_file_name`.
void set_out_file_name(std::string_view name);

}  // namespace kerfit
