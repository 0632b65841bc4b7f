// The top of the program: start-up, the command line, banner and help, every
// input in turn, the end-of-run report.
#pragma once

namespace kerfit {

// Runs kerfit over the process arguments and returns the exit status.
int run_kerfit(int argc, char** argv);

// Writes one line per -e name that never matched a program unit.
void cleanup();

}  // namespace kerfit
