subroutine t
end subroutine t
