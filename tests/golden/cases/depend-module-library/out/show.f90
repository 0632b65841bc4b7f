
program show
  use geo_shapes
  use geo_kinds, only: wp
  implicit none
  print *, area(1.0_wp)
end program show
