subroutine b
end
