
#:def swap_routine(k)
subroutine ${k}$swap(n, x, y)
  integer :: n
end subroutine ${k}$swap
#:enddef swap_routine
