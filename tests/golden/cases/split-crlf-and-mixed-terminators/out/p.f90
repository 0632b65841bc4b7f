! crlf
program p
end program p
