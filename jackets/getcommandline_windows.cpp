// Windows keeps the command line of the process as one text, exactly as the
// process was started. Its first word is the program as it was invoked,
// quoted or not and with or without its path: kerfit puts the plain word
// "kerfit" in its place, as on POSIX, so that where the program is installed
// changes neither the arguments nor how much of the 250 characters they get.
#include <windows.h>

#include <string>

#include "jackets/getcommandline.h"
#include "jackets/program_name.h"

namespace kerfit {
namespace {

std::string command_text;
bool formed = false;

}  // namespace

void set_command_arguments(int /*argc*/, char** /*argv*/) {}

void getcommandline(const char*& p) {
  if (!formed) {
    command_text = with_program_name_replaced(GetCommandLineA());
    formed = true;
  }
  p = command_text.c_str();
}

}  // namespace kerfit
