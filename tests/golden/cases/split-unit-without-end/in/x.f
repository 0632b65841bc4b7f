      SUBROUTINE ONE
      X = 1
      SUBROUTINE TWO
      END
      Y = 2
