subroutine report
  use timers, only: tstart
  use clock_kinds
end subroutine report
