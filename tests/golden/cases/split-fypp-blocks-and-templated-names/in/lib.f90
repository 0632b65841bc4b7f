! Kernels stamped out per kind.
#:include "kinds.fypp"
#:set KINDS = ['s', 'd']
#:for k in KINDS
subroutine ${k}$axpy(n, a, x, y)
  integer :: n
end subroutine ${k}$axpy

subroutine ${k}$copy(n, x, y)
  integer :: n
end subroutine ${k}$copy
#:endfor

#:if defined('WITH_Q')
subroutine qaxpy(n)
  integer :: n
end subroutine qaxpy
#:endif

#:def swap_routine(k)
subroutine ${k}$swap(n, x, y)
  integer :: n
end subroutine ${k}$swap
#:enddef swap_routine

module blas
contains
  #:for k in KINDS
  subroutine ${k}$scal(n)
    integer :: n
  end subroutine ${k}$scal
  #:endfor
end module blas

subroutine ${k}$dot_${suffix}$(n)
end subroutine
