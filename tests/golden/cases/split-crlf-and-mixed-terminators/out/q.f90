subroutine q
end subroutine q
