// Windows keeps the command line of the process as one text, exactly as the
// process was started: kerfit takes it as it is.
#include <windows.h>

#include "jackets/getcommandline.h"

namespace kerfit {

void set_command_arguments(int /*argc*/, char** /*argv*/) {}

void getcommandline(const char*& p) { p = GetCommandLineA(); }

}  // namespace kerfit
