#ifdef WITH_INIT
      BLOCK DATA
      COMMON /C/ Z
      DATA Z /1.0/
      END
      PROGRAM
      PRINT *, Z
      END
      INTEGER FUNCTION
     1   TWICE(N)
      TWICE = 2 * N
      END
      BLOCK DATA B
      END
#endif
      BLOCK DATA B
      COMMON /D/ W
      END
      PROGRAM P
      END
