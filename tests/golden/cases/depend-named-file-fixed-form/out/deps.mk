# kerfit -depend: pieces of lib.f
KERFIT_PIECES = consts.for solve.for run.for
KERFIT_OBJECTS = consts.o solve.o run.o
KERFIT_SOURCE_DIRS = .
consts.o: consts.for
solve.o: solve.for consts.o
run.o: run.for consts.o
