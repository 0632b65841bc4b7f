! shapes
module geometry
end module geometry
