! Timers, when the build has them.
module clock_kinds
  integer, parameter :: ck = 8
end module clock_kinds
#ifndef NO_TIMERS
module timers
  use clock_kinds
  implicit none
contains
  subroutine tstart(t)
    real :: t
    t = 0.0
  end subroutine tstart
end module timers
real function telaps(t0)
  use timers
  real :: t0
  telaps = t0
end function telaps
#endif
subroutine report
  use timers, only: tstart
  use clock_kinds
end subroutine report
