// The process command line as one text, program name first: the only thing
// kerfit asks of the operating system about its arguments. One implementation
// per platform, chosen by the build (getcommandline_posix.cpp,
// getcommandline_windows.cpp).
#pragma once

namespace kerfit {

// Hands the process arguments to the jacket. main() calls it before anything
// else; on a platform whose system keeps the command line as one text (Windows)
// it is ignored.
void set_command_arguments(int argc, char** argv);

// Stores in `p` the address of the process command line, a NUL-terminated
// text that stays valid for the whole run, with the plain word "kerfit" as its
// program name whatever the program's path, so a path holding blanks cannot
// turn into arguments. Where the system gives no single text (POSIX) it is
// formed as "kerfit" followed by each argument after one blank; where it does
// (Windows) its own text is taken after the program name.
void getcommandline(const char*& p);

}  // namespace kerfit
