// The one input and the files made, as the in-process split tests see them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/line_input.h"

namespace kerfit::testing {

// The run-state records as the process starts them.
inline void reset_run_state() {
  cmd_options = {};
  buffer = {};
  init_run_state();
}

// Makes `name` the one input file of the run, as the command line would.
inline void name_the_only_input(std::string_view name) {
  cmd_options.num_in_files = 1;
  set_padded(cmd_options.in_file_name[0], name);
  set_padded(cmd_options.in_file_name_typed[0], name);
  cmd_options.in_file_name_len[0] = static_cast<std::int32_t>(name.size());
  buffer.in_unit = file_unit;
}

// The names in the current directory but the input ("in.f" or "in.f90"), sorted.
inline std::vector<std::string> files_made() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.path().filename() != "in.f" && e.path().filename() != "in.f90")
      names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kerfit::testing
