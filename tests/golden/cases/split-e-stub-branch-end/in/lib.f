C     s ends in one branch; the main program after it is its other branch.
      SUBROUTINE S(X)
#ifdef STUB
      END
#else
      X = 1
#endif
      END
C     t ends inside a conditional opened before it, so its END is no
C     branch's END: the main program after it is its own, and unselected.
#ifdef T
      SUBROUTINE T
      END
#endif
      Y = 2
      END
