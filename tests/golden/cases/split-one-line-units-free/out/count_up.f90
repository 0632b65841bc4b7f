! A unit that goes on after its ";".
subroutine count_up(n); n = n + 1
end subroutine count_up
