# kerfit -depend: pieces of lib.f90
KERFIT_PIECES = zzz000.f90 zzz001.f90 main000.f90
KERFIT_OBJECTS = zzz000.o zzz001.o main000.o
KERFIT_SOURCE_DIRS = .
zzz000.o: zzz000.f90
zzz001.o: zzz001.f90 zzz000.o
main000.o: main000.f90 zzz000.o
