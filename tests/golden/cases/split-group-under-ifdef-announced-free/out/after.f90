subroutine after
end subroutine after
