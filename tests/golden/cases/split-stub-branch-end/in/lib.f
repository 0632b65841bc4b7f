      SUBROUTINE S(X)
#if defined(STUB)
      X = 0
      END
#endif
#if !defined(STUB)
      X = 1
#endif
      END
