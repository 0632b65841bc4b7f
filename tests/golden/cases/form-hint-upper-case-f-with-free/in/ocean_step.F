#include "ocean.h"
subroutine ocean_step(dt)
  real, intent(in) :: dt
end subroutine ocean_step
