! shapes and a program
module geom
contains
  subroutine area(r)
    real :: r
  end subroutine area
end module geom

program main
  use geom
end program main
