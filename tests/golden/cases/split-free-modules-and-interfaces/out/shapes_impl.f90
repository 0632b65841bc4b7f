
submodule (shapes) shapes_impl
contains
  module subroutine report(x)
    real, intent(in) :: x
    print *, x
  end subroutine report
end submodule shapes_impl
