
submodule (geo_shapes:geo_shapes_area) geo_shapes_extra
  use mpi
end submodule geo_shapes_extra
