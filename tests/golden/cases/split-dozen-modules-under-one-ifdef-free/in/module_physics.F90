! physics drivers
#ifdef WRF_CHEM
module module_phys_01
  implicit none
contains
  subroutine run_01(x)
    real :: x
    x = x + 1.0
  end subroutine run_01
end module module_phys_01

module module_phys_02
  implicit none
contains
  subroutine run_02(x)
    real :: x
    x = x + 1.0
  end subroutine run_02
end module module_phys_02

module module_phys_03
  implicit none
contains
  subroutine run_03(x)
    real :: x
    x = x + 1.0
  end subroutine run_03
end module module_phys_03

module module_phys_04
  implicit none
contains
  subroutine run_04(x)
    real :: x
    x = x + 1.0
  end subroutine run_04
end module module_phys_04

module module_phys_05
  implicit none
contains
  subroutine run_05(x)
    real :: x
    x = x + 1.0
  end subroutine run_05
end module module_phys_05

module module_phys_06
  implicit none
contains
  subroutine run_06(x)
    real :: x
    x = x + 1.0
  end subroutine run_06
end module module_phys_06

module module_phys_07
  implicit none
contains
  subroutine run_07(x)
    real :: x
    x = x + 1.0
  end subroutine run_07
end module module_phys_07

module module_phys_08
  implicit none
contains
  subroutine run_08(x)
    real :: x
    x = x + 1.0
  end subroutine run_08
end module module_phys_08

module module_phys_09
  implicit none
contains
  subroutine run_09(x)
    real :: x
    x = x + 1.0
  end subroutine run_09
end module module_phys_09

module module_phys_10
  implicit none
contains
  subroutine run_10(x)
    real :: x
    x = x + 1.0
  end subroutine run_10
end module module_phys_10

module module_phys_11
  implicit none
contains
  subroutine run_11(x)
    real :: x
    x = x + 1.0
  end subroutine run_11
end module module_phys_11

module module_phys_12
  implicit none
contains
  subroutine run_12(x)
    real :: x
    x = x + 1.0
  end subroutine run_12
end module module_phys_12

#endif
module after_all
end module after_all
