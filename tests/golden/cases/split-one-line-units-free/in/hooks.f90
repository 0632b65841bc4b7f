! Hooks that do nothing, one line each.
subroutine noop; end subroutine noop
subroutine on_start(t); end
! A unit that goes on after its ";".
subroutine count_up(n); n = n + 1
end subroutine count_up
module hook_set
contains
  subroutine quiet; end subroutine quiet
end module hook_set
subroutine last_hook; endsubroutine last_hook
! the end
