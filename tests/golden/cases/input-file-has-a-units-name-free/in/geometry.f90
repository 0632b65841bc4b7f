! shapes
module geometry
end module geometry
module util
integer :: a
end module util
module util
integer :: b
end module util
