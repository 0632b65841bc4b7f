// Runs a command and reports what the kernel accounted for it, for kerfit's
// bench:
//
//     kerfit_timed REPORT COMMAND [ARG ...]
//
// writes one line to REPORT: "<user s> <system s> <peak RSS kB> <exit
// status>", the CPU times in microseconds (the kernel splits them between
// user and system by sampling at its tick, so single runs scatter). A
// command killed by a signal reports 128 + the signal. The command's own
// exit status is not passed on.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kerfit_timed REPORT COMMAND [ARG ...]\n");
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("kerfit_timed: fork");
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::fprintf(stderr, "kerfit_timed: cannot run %s: %s\n", argv[2], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("kerfit_timed: wait4");
      return 2;
    }
  }
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) {
    std::perror("kerfit_timed: report");
    return 2;
  }
  std::fprintf(report, "%ld.%06ld %ld.%06ld %ld %d\n", static_cast<long>(usage.ru_utime.tv_sec),
               static_cast<long>(usage.ru_utime.tv_usec), static_cast<long>(usage.ru_stime.tv_sec),
               static_cast<long>(usage.ru_stime.tv_usec), usage.ru_maxrss, code);
  return std::fclose(report) == 0 ? 0 : 2;
}
