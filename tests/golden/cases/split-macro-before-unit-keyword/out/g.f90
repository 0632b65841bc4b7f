#define _dev
module g
contains
_dev subroutine k(x)
end subroutine k
end module g
