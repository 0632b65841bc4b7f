! Hooks that do nothing, one line each.
subroutine noop; end subroutine noop
