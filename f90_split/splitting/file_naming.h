// Names for units that cannot have their own: a base word and the first
// three-digit number, 000 to 999, whose file can be created new.
//
//   BLOCK DATA without a name, or whose name is taken: blkdtaNNN
//   any other unit without a name, or whose name is taken: zzzNNN
//   a main program without a PROGRAM statement: mainNNN
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/split_failure.h"

namespace kerfit {

// The name of an output file, extension included, blank-padded in a field
// that any unit name and extension fit.
struct out_file_name_t {
  std::array<char, out_file_name_field> text{};
  std::int32_t len = 0;
  [[nodiscard]] std::string_view view() const { return significant_text(text, len); }
};

struct generated_base {
  std::string_view word;   // "blkdta", "zzz" or "main"
  std::string_view label;  // how the notice names a unit without a name
};

// The base word for `type`; for a unit statement, `seen` holds the unit words
// its classification read (the classifier's `unit_name_field_t::flags` for that
// line). None for a value of `type` that names no base.
[[nodiscard]] std::optional<generated_base> base_for(anonymous_type type, const flags_record& seen);

// Creates `out` under the first free generated name of `base` with the
// run's extension, and leaves that name (extension included) in `file_name`. Fails with
// `output_not_created` when a creation fails for another reason than a taken name, and
// `no_unique_name` when every name is taken.
split_failure make_file_name(const generated_base& base, out_file_name_t& file_name,
                             output_file& out);

// Creates `out` new under `file_name`.
[[nodiscard]] create_result create_out_file(const out_file_name_t& file_name, output_file& out);

// True when `name` can stand as a file name in the current directory: no
// path separator of either kind, no control character (bytes 0 to 31 and
// 127, NUL included), and nothing else the platform's file system cannot hold
// (platform/file_names.h).
[[nodiscard]] bool is_plain_file_name(std::string_view name);

// Copies `name` and the extension into `file_name`.
void set_out_file_name(out_file_name_t& file_name, std::string_view name);

}  // namespace kerfit
