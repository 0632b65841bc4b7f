C     Timers, when the build has them.
#ifndef NO_TIMERS
      SUBROUTINE TSTART(T)
      REAL T
      T = 0.0
      END
      REAL FUNCTION TELAPS(T0)
      REAL T0
      TELAPS = T0
      END
      BLOCK DATA TINIT
      COMMON /TCOM/ TZERO
      DATA TZERO /0.0/
      END
#endif
      SUBROUTINE AFTER
      END
