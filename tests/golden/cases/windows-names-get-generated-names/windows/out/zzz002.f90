subroutine Com1
end
