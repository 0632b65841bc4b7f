      SUBROUTINE ALPHA
      END
C     after alpha
      SUBROUTINE BETA
      END
C     after beta
