! geometry
module geom
contains
  function area()
  end function area
end module geom
subroutine solve
  interface
    subroutine callback(x)
    end subroutine
  end interface
end
