! leading comment
module shapes
  implicit none
  abstract interface
    function area_fn(x) result(a)
      real, intent(in) :: x
      real :: a
    end function area_fn
  end interface
  interface
    module subroutine report(x)
      real, intent(in) :: x
    end subroutine report
  end interface
  interface twice
    module procedure twice_r
  end interface
contains
  pure function twice_r(x) result(a)
    real, intent(in) :: x
    real :: a
    a = 2*x
  end function twice_r
end module shapes
