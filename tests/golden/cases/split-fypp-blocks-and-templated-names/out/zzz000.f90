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
