subroutine a/b
end
