subroutine t
end
