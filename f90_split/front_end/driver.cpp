// Placeholder until the command-line front end lands.
#include "f90_split/front_end/driver.h"

#include "f90_split/f90_split.h"

namespace kerfit {

int run_kerfit(int /*argc*/, char** /*argv*/) {
  init_run_state();
  return exit_ok;
}

void cleanup() {}

}  // namespace kerfit
