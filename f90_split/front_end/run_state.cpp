// The run-state records and their start-up values. Every record starts
// zero-filled, as globals do; init_run_state gives the driver's values.
#include <algorithm>
#include <cstring>

#include "f90_split/f90_split.h"

namespace kerfit {

cmd_options_record cmd_options;
platform_info_record platform_info;
fake_record fake;

namespace {

// 41 characters, then a NUL and three blanks: 45 in all. Kept as an emitted
// array so that the whole string stands in the executable for ident searches.
[[gnu::used]] const char ident_text[] = "@(#)Varnok Fortran 90 File Splitter 6.6-9";
constexpr std::size_t ident_len = 41;
static_assert(sizeof ident_text == ident_len + 1);

}  // namespace

void init_run_state() {
  set_padded(fake.ident, std::string_view(ident_text, ident_len));
  fake.ident[ident_len] = '\0';

  set_padded(platform_info.fixed_ext, ".for");
  platform_info.fixed_ext_len = 4;
  set_padded(platform_info.free_ext, ".f90");
  platform_info.free_ext_len = 4;
  platform_info.option_char = '/';
  platform_info.alt_option_char = '-';
  platform_info.value_sep = ':';
  platform_info.alt_value_sep = ' ';

  cmd_options.show_logo = true;
}

std::string_view output_extension() {
  if (cmd_options.free_form)
    return significant_text(platform_info.free_ext, platform_info.free_ext_len);
  return significant_text(platform_info.fixed_ext, platform_info.fixed_ext_len);
}

}  // namespace kerfit
