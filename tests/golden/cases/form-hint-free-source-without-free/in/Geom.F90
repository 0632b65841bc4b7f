module geom
end module geom
