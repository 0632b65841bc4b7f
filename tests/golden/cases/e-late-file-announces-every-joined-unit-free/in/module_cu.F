! physics
#if ( EM_CORE == 1 )
module module_cu_kf
contains
  subroutine kf_run
  end subroutine
end module module_cu_kf
module module_cu_bmj
contains
  subroutine bmj_run
  end subroutine
end module module_cu_bmj
module module_cu_gd
contains
  subroutine gd_run
  end subroutine
end module module_cu_gd
module module_cu_g3
contains
  subroutine g3_run
  end subroutine
end module module_cu_g3
module module_cu_tiedtke
contains
  subroutine tiedtke_run
  end subroutine
end module module_cu_tiedtke
module module_cu_nsas
contains
  subroutine nsas_run
  end subroutine
end module module_cu_nsas
#endif
module module_cu_after
end module module_cu_after
