C     one
      SUBROUTINE ONE
      END
C     two
      SUBROUTINE TWO
      END
C     three
      SUBROUTINE THREE
      END
