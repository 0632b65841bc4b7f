! A small free-form library: a module with contained procedures, an
! external function and a main program.
module geometry
  implicit none
  type :: point
    real :: x = 0.0, y = 0.0
  end type point
contains
  pure function distance(a, b) result(d)
    type(point), intent(in) :: a, b
    real :: d
    d = sqrt((a%x - b%x)**2 + (a%y - b%y)**2)
  end function distance
end module geometry

real function perimeter(n, xs, ys)
  implicit none
  integer, intent(in) :: n
  real, intent(in) :: xs(n), ys(n)
  integer :: i
  perimeter = 0.0
  do i = 1, n
    perimeter = perimeter + hypot(xs(mod(i, n) + 1) - xs(i), ys(mod(i, n) + 1) - ys(i))
  end do
end function perimeter

program shapes
  use geometry
  implicit none
  real, external :: perimeter
  print *, distance(point(0.0, 0.0), point(3.0, 4.0))
  print *, perimeter(3, [0.0, 3.0, 0.0], [0.0, 0.0, 4.0])
end program shapes
