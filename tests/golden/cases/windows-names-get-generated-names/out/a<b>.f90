subroutine a<b>
end
