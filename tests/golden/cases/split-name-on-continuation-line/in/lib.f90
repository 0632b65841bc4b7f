module m
contains
subroutine &
  calc(x)
real :: x
end subroutine calc
end module m
