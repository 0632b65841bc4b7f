
subroutine scale_count(n, k)
  integer, intent(in) :: n
  integer, intent(out) :: k
  k = n
end subroutine scale_count
