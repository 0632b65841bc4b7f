C     physics
#ifdef EM
      SUBROUTINE CU1
      END
      SUBROUTINE CU2
      END
      SUBROUTINE CU3
      END
      SUBROUTINE CU4
      END
#endif
      SUBROUTINE AFTER
      END
