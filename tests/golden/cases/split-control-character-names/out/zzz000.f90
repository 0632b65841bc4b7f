subroutine ab
end
