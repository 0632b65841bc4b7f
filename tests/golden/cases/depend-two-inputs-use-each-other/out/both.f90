program both
  use alpha
  use beta
  print *, a + b
end program both
