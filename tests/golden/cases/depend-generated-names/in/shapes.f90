! shapes.f90 from an earlier split
