subroutine linked
end
