subroutine a
end
x = 1
