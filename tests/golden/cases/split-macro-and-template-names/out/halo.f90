#ifdef HAVE_HALO
subroutine halo(x)
  real, intent(inout) :: x(:)
  x(1) = x(size(x))
end subroutine halo
subroutine halo_wait
end subroutine halo_wait
#else
subroutine halo(x)
  real, intent(inout) :: x(:)
end subroutine halo
subroutine halo_wait
end subroutine halo_wait
#endif
