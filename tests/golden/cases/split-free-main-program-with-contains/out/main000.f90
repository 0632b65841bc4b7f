x = 1
contains
subroutine s
end subroutine s
end
