subroutine CON
end
