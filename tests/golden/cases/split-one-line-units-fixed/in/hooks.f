C     Hooks that do nothing, one line each.
      SUBROUTINE B; END
      SUBROUTINE ONSTRT(T); END SUBROUTINE ONSTRT
C     A unit that goes on after its ";".
      SUBROUTINE A; X = 1
      END
      SUBROUTINE C; END FUNCTION
      END
