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
