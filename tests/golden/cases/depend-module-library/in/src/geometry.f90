! A geometry library: kinds, shapes with a submodule chain, and a program.
module geo_kinds
  use, intrinsic :: iso_fortran_env, only: real64
  implicit none
  integer, parameter :: wp = real64
end module geo_kinds

module geo_shapes
  use geo_kinds, only: wp
  implicit none
  interface
    module function area(r) result(a)
      real(wp), intent(in) :: r
      real(wp) :: a
    end function area
  end interface
end module geo_shapes

submodule (geo_shapes) geo_shapes_area
  implicit none
contains
  module procedure area
    a = 3.0_wp * r * r
  end procedure area
end submodule geo_shapes_area

submodule (geo_shapes:geo_shapes_area) geo_shapes_extra
  use mpi
end submodule geo_shapes_extra

program show
  use geo_shapes
  use geo_kinds, only: wp
  implicit none
  print *, area(1.0_wp)
end program show
