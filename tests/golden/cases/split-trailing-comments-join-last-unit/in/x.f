      SUBROUTINE ALPHA
      END
C     tail

      
