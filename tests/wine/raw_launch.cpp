// Starts a Windows program with a command line given byte for byte, as a
// user's shell would hand it over:
//
//   raw_launch PROGRAM COMMAND_FILE
//
// COMMAND_FILE holds the whole command-line text, program name first. Wine
// quotes the arguments it is given when it forms a command line, so the
// golden cases, which test kerfit's own reading of that text, start kerfit
// through this instead. The program shares the launcher's standard streams,
// and its exit status becomes the launcher's; 125 when it cannot be started.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int cannot_start = 125;

bool inherit_standard_handles(STARTUPINFOA& startup) {
  startup.dwFlags = STARTF_USESTDHANDLES;
  HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = GetStdHandle(which[i]);
    if (*slots[i] == nullptr || *slots[i] == INVALID_HANDLE_VALUE) return false;
    if (!SetHandleInformation(*slots[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: raw_launch PROGRAM COMMAND_FILE\n", stderr);
    return cannot_start;
  }
  std::ifstream in(argv[2], std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in) {
    std::fprintf(stderr, "raw_launch: cannot read %s\n", argv[2]);
    return cannot_start;
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!inherit_standard_handles(startup) ||
      !CreateProcessA(argv[1], text.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::fprintf(stderr, "raw_launch: cannot start %s (error %lu)\n", argv[1], GetLastError());
    return cannot_start;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = cannot_start;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
