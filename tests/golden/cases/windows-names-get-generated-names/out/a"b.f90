subroutine a"b
end
