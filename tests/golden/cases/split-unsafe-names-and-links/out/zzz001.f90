subroutine c\d
end
