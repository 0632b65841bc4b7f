# kerfit -depend: pieces of alpha.f90 beta.f90 gamma.f90
KERFIT_PIECES = alpha.f90 beta.f90 both.f90 gamma.f90
KERFIT_OBJECTS = alpha.o beta.o both.o gamma.o
KERFIT_SOURCE_DIRS = src lib
alpha.o: alpha.f90 beta.o
beta.o: beta.f90
both.o: both.f90 alpha.o beta.o
gamma.o: gamma.f90 alpha.o
