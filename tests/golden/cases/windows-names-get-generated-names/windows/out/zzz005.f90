subroutine a:b
end
