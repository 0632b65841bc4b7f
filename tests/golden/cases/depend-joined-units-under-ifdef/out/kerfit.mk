# kerfit -depend: pieces of phys.F90
KERFIT_PIECES = cu_a.f90 driver.f90
KERFIT_OBJECTS = cu_a.o driver.o
KERFIT_SOURCE_DIRS = .
cu_a.o: cu_a.f90
driver.o: driver.f90 cu_a.o
