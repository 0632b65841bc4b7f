      SUBROUTINE ALPHA
      END
      SUBROUTINE BETA
      X = 1
      END
      SUBROUTINE BETA
      X = 2
      END
      SUBROUTINE ZZZ000
      END
