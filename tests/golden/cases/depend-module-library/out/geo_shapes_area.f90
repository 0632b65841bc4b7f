
submodule (geo_shapes) geo_shapes_area
  implicit none
contains
  module procedure area
    a = 3.0_wp * r * r
  end procedure area
end submodule geo_shapes_area
