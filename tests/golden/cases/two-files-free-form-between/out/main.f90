
program main
  use geom
end program main
