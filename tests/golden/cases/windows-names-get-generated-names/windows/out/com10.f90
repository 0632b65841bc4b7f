subroutine com10
end
