! Included once per type, with _SUBNAME_ and _TYPE_ defined by the includer.
subroutine _SUBNAME_(x, n, f)
  integer, intent(in) :: n
  _TYPE_, intent(inout) :: x(n)
  _TYPE_, intent(in) :: f
  x = x * f
end subroutine _SUBNAME_
