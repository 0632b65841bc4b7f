
! the external one
subroutine ext(n)
  integer :: n
  print *, n
end subroutine ext
! trailing comment
