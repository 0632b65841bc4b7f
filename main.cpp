// kerfit: splits Fortran source files into one file per program unit.
#include "f90_split/front_end/driver.h"

int main(int argc, char** argv) { return kerfit::run_kerfit(argc, argv); }
