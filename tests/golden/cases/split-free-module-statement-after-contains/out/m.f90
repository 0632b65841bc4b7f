#if defined(A)
module m
contains
subroutine s
end subroutine s
#else
module m
#endif
end module m
