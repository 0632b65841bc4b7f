C     Constants for the solver.
      MODULE CONSTS
      REAL, PARAMETER :: TOL = 1.0E-6
      END MODULE CONSTS
      SUBROUTINE SOLVE(X)
      USECONSTS
      REAL X
      X = TOL
      END
      PROGRAM RUN
   10 USE CONSTS, ONLY: TOL
      USE, INTRINSIC :: ISO_FORTRAN_ENV
      USEX = 1
      CALL SOLVE(USEX)
      END
