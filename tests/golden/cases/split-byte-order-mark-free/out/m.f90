module m
contains
subroutine s
end subroutine
end module m
