#if defined(DBL)
function df(x)
#else
function rf(x)
#endif
  df = x
end function
