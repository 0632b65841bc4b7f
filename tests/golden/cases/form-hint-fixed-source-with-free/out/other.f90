subroutine other
end subroutine other
