#include "f90_split/front_end/fatal.h"

#include <cstdlib>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/splitting/out_file.h"

namespace kerfit {
namespace {
void (*before_fatal_exit)() = nullptr;
}  // namespace

void set_before_fatal_exit_hook(void (*hook)()) { before_fatal_exit = hook; }

void fatal_exit(split_run& split) {
  if (before_fatal_exit != nullptr) before_fatal_exit();
  // Messages went out line by line already; only the output file holds bytes.
  abandon_output(split);
  report_failed_standard_output();  // after the fatal message, as last of all
  std::_Exit(exit_fatal);
}

}  // namespace kerfit
