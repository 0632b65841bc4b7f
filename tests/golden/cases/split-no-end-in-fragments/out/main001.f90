! a .fh fragment: declarations only
integer, parameter :: wp = 8
real(wp) :: scratch(10)
