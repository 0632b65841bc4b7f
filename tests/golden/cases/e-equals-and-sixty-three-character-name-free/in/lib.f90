module first
end module first
! the longest name
module a_sixty_three_character_name_0123456789012345678901234567890123
contains
  subroutine inner
  end subroutine inner
end module a_sixty_three_character_name_0123456789012345678901234567890123
