// POSIX gives the arguments as a vector, not as one text: kerfit forms the
// text itself. The program's own path is replaced by the plain word "kerfit",
// since only the words after the first one are ever read as arguments.
#include <string>

#include "jackets/getcommandline.h"

namespace kerfit {
namespace {

std::string command_text = "kerfit";

}  // namespace

void set_command_arguments(int argc, char** argv) {
  command_text = "kerfit";
  for (int i = 1; i < argc; ++i) {
    command_text += ' ';
    command_text += argv[i];
  }
}

void getcommandline(const char*& p) { p = command_text.c_str(); }

}  // namespace kerfit
