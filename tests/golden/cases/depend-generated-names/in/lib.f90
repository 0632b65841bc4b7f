module shapes
  implicit none
  real :: side = 1.0
end module shapes
subroutine ${k}$axpy(x)
  use shapes
  use ${k}$_kinds
  real :: x
end subroutine ${k}$axpy
use shapes
print *, side
end
