#if defined(DBL)
      FUNCTION DF(X)
#endif
#if !defined(DBL)
      FUNCTION RF(X)
#endif
      DF = X
      END
      SUBROUTINE NEXT
      END
