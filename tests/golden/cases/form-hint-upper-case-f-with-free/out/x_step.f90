subroutine x_step
end subroutine x_step
