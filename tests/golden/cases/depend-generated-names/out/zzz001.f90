subroutine ${k}$axpy(x)
  use shapes
  use ${k}$_kinds
  real :: x
end subroutine ${k}$axpy
