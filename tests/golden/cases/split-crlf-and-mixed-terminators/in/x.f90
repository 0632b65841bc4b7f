! crlf
program p
end program p
subroutine q
end subroutine q
function r()
end