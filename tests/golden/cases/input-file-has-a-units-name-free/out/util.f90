module util
integer :: a
end module util
