      SUBROUTINE ALPHA
      END
C     tail
      X = 1
