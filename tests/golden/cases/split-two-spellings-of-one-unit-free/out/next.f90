subroutine next
end subroutine next
