module shapes
  implicit none
  real :: side = 1.0
end module shapes
