
module blas
contains
  #:for k in KINDS
  subroutine ${k}$scal(n)
    integer :: n
  end subroutine ${k}$scal
  #:endfor
end module blas
