#if defined(DBL)
function df(x)
#else
function rf(x)
#endif
  df = x
end function
subroutine next
end subroutine next
