
#:if defined('WITH_Q')
subroutine qaxpy(n)
  integer :: n
end subroutine qaxpy
#:endif
