! A geometry library: kinds, shapes with a submodule chain, and a program.
module geo_kinds
  use, intrinsic :: iso_fortran_env, only: real64
  implicit none
  integer, parameter :: wp = real64
end module geo_kinds
