// Line classification throughput of both classifiers over a mix of lines
// such as real sources hold: mostly comments, declarations, assignments,
// DO/IF blocks and calls, with the occasional unit statement, END, interface
// and continuation line. Items processed are lines, so the report reads in
// lines per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"

namespace kerfit {
namespace {

constexpr std::string_view fixed_lines[] = {
    "C     Compute the weighted norm of a vector",
    "C",
    "*     ----------------------------------------------------------------",
    "      SUBROUTINE SAXPY(N, SA, SX, INCX, SY, INCY)",
    "      IMPLICIT NONE",
    "      INTEGER N, INCX, INCY, I, IX, IY",
    "      REAL SA, SX(*), SY(*)",
    "      DOUBLE PRECISION DTEMP",
    "      CHARACTER*20 NAME",
    "      PARAMETER (NMAX = 100)",
    "      COMMON /WORK/ W(NMAX), IWORK",
    "",
    "      IF (N .LE. 0) RETURN",
    "      IF (SA .EQ. 0.0) THEN",
    "         RETURN",
    "      END IF",
    "      DO 10 I = 1, N",
    "         SY(I) = SY(I) + SA*SX(I)",
    "   10 CONTINUE",
    "      CALL XERBLA('SAXPY ', 1)",
    "      WRITE (6, 100) N, SA,",
    "     &               SX(1), SY(1)",
    "  100 FORMAT (1X, 'N = ', I5, ' SA = ', F10.4)",
    "\tX = X + 1.0",
    "      RETURN",
    "      END",
    "      REAL*8 FUNCTION DNRM2(N, X, INCX)",
    "      INTEGER N, INCX",
    "      REAL*8 X(*), SCALE, SSQ",
    "      DO I = 1, N",
    "        SSQ = SSQ + (X(I)/SCALE)**2",
    "      ENDDO",
    "      DNRM2 = SCALE*SQRT(SSQ)",
    "      END FUNCTION DNRM2",
    "      MODULE GEOMETRY",
    "      INTERFACE AREA",
    "        MODULE PROCEDURE AREA_CIRCLE, AREA_SQUARE",
    "      END INTERFACE",
    "      CONTAINS",
    "      PURE REAL FUNCTION AREA_CIRCLE(R)",
    "      END MODULE GEOMETRY",
    "      BLOCK DATA INIT",
    "      DATA A /1.0/, B /2.0/",
    "      END",
    "      PROGRAM MAIN",
    "      OPEN (UNIT=10, FILE='data.txt', STATUS='OLD')",
    "      READ (10, *) N, (X(I), I = 1, N)",
    "      STOP",
    "      END PROGRAM MAIN",
};

constexpr std::string_view free_lines[] = {
    "! Compute the weighted norm of a vector",
    "",
    "module geometry",
    "  use iso_fortran_env, only: dp => real64",
    "  implicit none",
    "  private",
    "  public :: area, point",
    "  type :: point",
    "    real(dp) :: x = 0, y = 0",
    "  end type point",
    "  interface area",
    "    module procedure area_circle, area_square",
    "  end interface area",
    "contains",
    "  pure real(dp) function area_circle(r) result(a)",
    "    real(dp), intent(in) :: r",
    "    a = 3.141592653589793_dp * r**2",
    "  end function area_circle",
    "  subroutine scale(p, f)",
    "    type(point), intent(inout) :: p(:)",
    "    real(dp), intent(in) :: f",
    "    integer :: i",
    "    do i = 1, size(p)",
    "      p(i)%x = p(i)%x * f   ! scale in place",
    "      if (abs(p(i)%y) > 1.0e-12_dp) then",
    "        p(i)%y = p(i)%y * f",
    "      end if",
    "    end do",
    "    call report(p, &",
    "                'scaled')",
    "  end subroutine scale",
    "end module geometry",
    "",
    "program main",
    "  use geometry",
    "  character(len=*), parameter :: fmt = '(a, f10.4)'",
    "  real(dp), allocatable :: v(:)",
    "  allocate (v(100))",
    "  write (*, fmt) 'area = ', area(2.0_dp)",
    "  select case (n)",
    "  case (1)",
    "    stop",
    "  end select",
    "end program main",
};

template <std::size_t n>
void classify_all(benchmark::State& state, const std::string_view (&lines)[n],
                  line_type (*classify)(std::string_view, unit_name_field_t&)) {
  unit_name_field_t name;
  for (auto _ : state) {
    for (std::string_view line : lines) {
      line_type type = classify(line, name);
      benchmark::DoNotOptimize(type);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void bm_classify_line_fixed(benchmark::State& state) {
  classify_all(state, fixed_lines, classify_line_fixed);
}
void bm_classify_line_free(benchmark::State& state) {
  classify_all(state, free_lines, classify_line_free);
}

BENCHMARK(bm_classify_line_fixed);
BENCHMARK(bm_classify_line_free);

}  // namespace
}  // namespace kerfit
