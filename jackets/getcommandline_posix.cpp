// POSIX gives the arguments as a vector, not as one text: kerfit forms the
// text itself. The program's own path is replaced by the plain word "kerfit",
// since only the words after the first one are ever read as arguments. An
// argument that holds a blank or a tab goes between double quotes, so that it
// stays one word ("../My Code/my lib.f"); the others are written as they
// are, so "a.f,b.f" still names two files, and an argument of blanks and
// commas only still adds no word.
#include <string>
#include <string_view>

#include "jackets/getcommandline.h"

namespace kerfit {
namespace {

std::string command_text = "kerfit";

}  // namespace

void set_command_arguments(int argc, char** argv) {
  command_text = "kerfit";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    command_text += ' ';
    // Blanks and commas alone name nothing, quoted or not: they stay as they
    // are, and add no word.
    if (arg.find_first_of(" \t") == std::string_view::npos ||
        arg.find_first_not_of(" ,") == std::string_view::npos) {
      command_text += arg;
    } else {
      command_text += '"';
      command_text += arg;
      command_text += '"';
    }
  }
}

void getcommandline(const char*& p) { p = command_text.c_str(); }

}  // namespace kerfit
