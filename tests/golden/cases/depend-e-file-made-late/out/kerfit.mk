# kerfit -depend: pieces of lib.F90
KERFIT_PIECES = timers.f90 report.f90
KERFIT_OBJECTS = timers.o report.o
KERFIT_SOURCE_DIRS = .
timers.o: timers.f90
report.o: report.f90 timers.o
