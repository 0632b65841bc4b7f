subroutine nul
end
