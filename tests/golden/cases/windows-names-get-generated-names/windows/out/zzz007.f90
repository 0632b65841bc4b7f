subroutine a|b
end
