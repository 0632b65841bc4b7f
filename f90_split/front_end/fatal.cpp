#include "f90_split/front_end/fatal.h"

#include <cstdlib>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/splitting/out_file.h"

namespace kerfit {

void fatal_exit() {
  // Messages went out line by line already; only the output file holds bytes.
  abandon_output();
  report_failed_standard_output();  // after the fatal message, as last of all
  std::_Exit(exit_fatal);
}

}  // namespace kerfit
