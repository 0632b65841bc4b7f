module beta
  integer :: b = 2
end module beta
