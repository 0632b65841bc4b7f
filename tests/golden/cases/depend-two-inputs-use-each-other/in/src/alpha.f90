module alpha
  use beta, only: b
  integer :: a = 1
end module alpha
