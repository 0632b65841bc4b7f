subroutine last_hook; endsubroutine last_hook
! the end
