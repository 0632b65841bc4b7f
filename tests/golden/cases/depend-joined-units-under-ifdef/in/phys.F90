#ifdef WITH_CU
module cu_a
  implicit none
end module cu_a
module cu_b
  use cu_a
end module cu_b
#else
module cu_b
end module cu_b
#endif
module driver
  use cu_b
end module driver
