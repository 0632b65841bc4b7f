module beta
  integer :: b = 2
end module beta
program both
  use alpha
  use beta
  print *, a + b
end program both
