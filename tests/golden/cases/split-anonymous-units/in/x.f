C     setup comment
      X = 1
      END
      Y = 2
      END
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
