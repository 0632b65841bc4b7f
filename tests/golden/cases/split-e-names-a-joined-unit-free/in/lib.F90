! Timers, when the build has them.
#ifndef NO_TIMERS
module timers
  implicit none
contains
  subroutine tstart(t)
    real :: t
    t = 0.0
  end subroutine tstart
end module timers
real function telaps(t0)
  real :: t0
  telaps = t0
end function telaps
subroutine tinit
end subroutine tinit
#endif
subroutine after
end subroutine after
