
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
