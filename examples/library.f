C     A small fixed-form library: a main program, a subroutine, a typed
C     function and BLOCK DATA, all in one file.
      PROGRAM DEMO
      COMMON /STATS/ TOTAL, COUNT
      REAL X(5)
      DATA X /1.0, 2.0, 3.0, 4.0, 5.0/
      CALL ACCUM(X, 5)
      WRITE (*, 100) AVERAG()
  100 FORMAT (' AVERAGE =', F8.3)
      END

C     Adds N values to the running totals.
      SUBROUTINE ACCUM(X, N)
      INTEGER N, I
      REAL X(N)
      COMMON /STATS/ TOTAL, COUNT
      DO 10 I = 1, N
         TOTAL = TOTAL + X(I)
         COUNT = COUNT + 1.0
   10 CONTINUE
      END

      REAL FUNCTION AVERAG()
      COMMON /STATS/ TOTAL, COUNT
      AVERAG = TOTAL / MAX(COUNT, 1.0)
      END

      BLOCK DATA
      COMMON /STATS/ TOTAL, COUNT
      DATA TOTAL, COUNT /0.0, 0.0/
      END
