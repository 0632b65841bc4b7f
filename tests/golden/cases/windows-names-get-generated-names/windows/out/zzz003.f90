subroutine lpt9
end
