subroutine a
end
