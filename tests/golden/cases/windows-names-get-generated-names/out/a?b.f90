subroutine a?b*
end
