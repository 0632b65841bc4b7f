#:for k in [1, 2, 4]
subroutine mp_shift_${k}$m(x)
  real, intent(inout) :: x(:)
  x = cshift(x, ${k}$)
end subroutine mp_shift_${k}$m
#:endfor
