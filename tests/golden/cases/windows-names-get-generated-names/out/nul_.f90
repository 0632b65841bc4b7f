subroutine nul_
end
