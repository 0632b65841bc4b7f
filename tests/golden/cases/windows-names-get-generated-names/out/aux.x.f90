subroutine aux.x
end
