// A program started with a standard descriptor closed (`kerfit <lib.f >&-`)
// would otherwise get that descriptor back from its first open: the first
// output file as descriptor 1 takes every notice written after it.
#include "f90_split/front_end/std_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace kerfit {

bool open_closed_standard_descriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is `fd` itself: the ones below it are open.
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened == fd) continue;
    if (opened >= 0 && ::dup2(opened, fd) == fd) {
      (void)::close(opened);  // the null device, still open as `fd`
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace kerfit
