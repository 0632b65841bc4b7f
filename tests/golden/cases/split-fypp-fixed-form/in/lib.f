C     Level-1 kernels, one pair per kind; fypp's directives stand in
C     column 1 or after blanks.
#:set KINDS = ['S', 'D']
#:for K in KINDS
      SUBROUTINE ${K}$ AXPY(N, A, X, Y)
      INTEGER N
      END
C     the copy
      SUBROUTINE ${K}$COPY(N, X, Y)
      INTEGER N
      #:if K == 'D'
      N = 2
      #:endif
      END
      #:endfor
      SUBROUTINE CHECK(N)
      INTEGER N
  #:if defined('DEBUG')
      PRINT *, N
  #:endif
      END
     #:if defined('WITH_Q')
      SUBROUTINE QAXPY(N)
      END
     #:endif
