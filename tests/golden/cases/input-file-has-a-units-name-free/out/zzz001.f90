module util
integer :: b
end module util
