// A program started with a standard descriptor closed would otherwise get
// that descriptor back from its first open: see std_descriptors.h. On Windows
// the null device is NUL.
#include <fcntl.h>
#include <io.h>

#include <initializer_list>

#include "f90_split/front_end/std_descriptors.h"

namespace kerfit {

bool open_closed_standard_descriptors() {
  for (const int fd : {0, 1, 2}) {
    if (::_get_osfhandle(fd) != -1) continue;
    const int opened = ::_open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (opened == fd) continue;
    if (opened >= 0 && ::_dup2(opened, fd) == 0) {
      (void)::_close(opened);  // the null device, still open as `fd`
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace kerfit
