# kerfit -depend: pieces of geometry.f90
KERFIT_PIECES = geo_kinds.f90 geo_shapes.f90 geo_shapes_area.f90 \
  geo_shapes_extra.f90 show.f90
KERFIT_OBJECTS = geo_kinds.o geo_shapes.o geo_shapes_area.o \
  geo_shapes_extra.o show.o
KERFIT_SOURCE_DIRS = src
geo_kinds.o: geo_kinds.f90
geo_shapes.o: geo_shapes.f90 geo_kinds.o
geo_shapes_area.o: geo_shapes_area.f90 geo_shapes.o
geo_shapes_extra.o: geo_shapes_extra.f90 geo_shapes.o geo_shapes_area.o
show.o: show.f90 geo_kinds.o geo_shapes.o
