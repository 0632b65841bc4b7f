module geometry
end module geometry
