module hook_set
contains
  subroutine quiet; end subroutine quiet
end module hook_set
