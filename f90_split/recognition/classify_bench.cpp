// Line classification throughput of both classifiers over mixes of lines:
// one of every kind the classifiers tell apart, with the occasional unit
// statement, END, interface and continuation line, one for each form in
// the proportions of real libraries (the "_real" benchmarks), and one of
// declaration-heavy module code (the "_modules" benchmark). Items processed
// are lines, so the report reads in lines per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"

namespace kerfit {
namespace {

// One line of each kind the fixed-form classifier tells apart. It has comments marked "C" or "*"
// in column 1, an empty line, labels in the first columns, a continuation mark in column 6, a
// tab-led statement, and every unit form: SUBROUTINE, a FUNCTION typed REAL*8, MODULE with
// INTERFACE and CONTAINS, BLOCK DATA and PROGRAM. Each of these is closed by a bare END or by END
// with the kind and name. There are 49 lines in all.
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

// The free-form counterpart, with 44 lines in lower case. It includes a trailing "!" comment after
// a statement and a call continued by a closing "&" onto the next line. It also has END forms for
// TYPE, INTERFACE, FUNCTION, SUBROUTINE, MODULE and PROGRAM beside END IF, END DO and END SELECT,
// which close no unit.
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

// The mixes of libraries as they are: a routine of a classic numerical
// library is mostly its documentation header and declarations set off by
// comment rulers, then labelled loops and long CALLs; a module of a modern
// library is mostly indented statements, declarations and END DO / END IF,
// with few lines that can open or close anything.
constexpr std::string_view fixed_real_lines[] = {
    "*> \\brief \\b SFACTR",
    "*",
    "*  =========== DOCUMENTATION ===========",
    "*> SFACTR computes an LU factorization of a general M-by-N matrix A",
    "*> using partial pivoting with row interchanges.",
    "*>",
    "*> \\param[in] LDA",
    "*> \\verbatim",
    "*>          LDA is INTEGER",
    "*>          The leading dimension of the array A.  LDA >= max(1,M).",
    "*> \\endverbatim",
    "*> The factorization has the form A = P * L * U where P is a permutation",
    "*> matrix, L is lower triangular with unit diagonal elements and U is",
    "*> upper triangular.  This is the blocked version of the algorithm.",
    "*  =====================================================================",
    "      SUBROUTINE SFACTR( M, N, A, LDA, IPIV, INFO )",
    "*     .. Scalar Arguments ..",
    "      INTEGER            INFO, LDA, M, N",
    "*     ..",
    "*     .. Array Arguments ..",
    "      INTEGER            IPIV( * )",
    "      REAL               A( LDA, * )",
    "      REAL               ONE, ZERO",
    "      PARAMETER          ( ONE = 1.0E+0, ZERO = 0.0E+0 )",
    "      EXTERNAL           SMATMU, SFACT2, SPERMR, STRISV, XERBLA",
    "      INTRINSIC          MAX, MIN",
    "      INFO = 0",
    "      IF( M.LT.0 ) THEN",
    "         INFO = -1",
    "      ELSE IF( N.LT.0 ) THEN",
    "      END IF",
    "      DO 20 J = 1, MIN( M, N ), NB",
    "         JB = MIN( MIN( M, N )-J+1, NB )",
    "         CALL SFACT2( M-J+1, JB, A( J, J ), LDA, IPIV( J ), IINFO )",
    "     $                   IPIV, 1 )",
    "   10    CONTINUE",
    "            CALL STRISV( 'Left', 'Lower', 'No transpose', 'Unit', JB,",
    "     $                  N-J-JB+1, ONE, A( J, J ), LDA, A( J, J+JB ),",
    "   20 CONTINUE",
    "      RETURN",
    "*     End of SFACTR",
    "      END",
};

// Lines that look like unit statements without being them are mixed in. These are a type-bound
// "procedure :: init => ..." line and a CONTAINS inside a derived type, each next to the
// module-level CONTAINS. The functions carry the prefixes "pure" and "elemental real(dp)" with a
// RESULT clause.
constexpr std::string_view free_real_lines[] = {
    "!> Returns the norm of the vector in the chosen order.",
    "!> @param[in] x  the input vector, unchanged on exit",
    "",
    "module lib_linalg_norms",
    "    use lib_kinds, only: sp, dp, qp, int32, int64, ilp",
    "    use lib_linalg_state, only: linalg_state_type, linalg_error_handling, &",
    "        LINALG_ERROR, LINALG_INTERNAL_ERROR, LINALG_VALUE_ERROR",
    "    implicit none",
    "    private",
    "    public :: norm, get_norm",
    "    type, public :: norm_state_type",
    "        real(dp), allocatable :: values(:)",
    "    contains",
    "        procedure :: init => norm_init",
    "    end type norm_state_type",
    "    interface norm",
    "        module procedure norm_1d_sp",
    "    end interface norm",
    "contains",
    "    pure function norm_1d_sp(x, order) result(res)",
    "        real(sp), intent(in) :: x(:)",
    "        integer(ilp), intent(in), optional :: order",
    "        real(dp), allocatable, target :: work_buffer(:)",
    "        integer(ilp) :: i, j, n",
    "        character(len=:), allocatable :: msg",
    "        do i = 1_ilp, size(x, kind=ilp)",
    "            res = res + x(i) * conjg(work_buffer(i))",
    "            if (res > huge(res) / 2.0_dp) exit",
    "        end do",
    "        if (present(dim)) then",
    "            call check_dimensions(shape(x), dim, err)",
    "        else",
    "            err = linalg_state_type(this, LINALG_SUCCESS, 'no dim')",
    "        end if",
    "        ! scale to avoid overflow in the squares",
    "        select case (order)",
    "        case (1_ilp)",
    "            res = sum(abs(x), dim=1)",
    "        end select",
    "        call solve_helper(n, x, work_buffer, info, &",
    "                          trans='N', err=err)",
    "    end function norm_1d_sp",
    "    elemental real(dp) function norm_scalar(x) result(res)",
    "    end function norm_scalar",
    "end module lib_linalg_norms",
};

// Declaration-heavy module code, in the shares of such libraries: a fifth
// declarations that begin with a type word, a tenth END statements of every
// kind, one line in twenty a procedure statement with prefixes (in generic
// interfaces, interface bodies and contained procedures), and comments,
// blank lines, assignments and control statements.
constexpr std::string_view free_module_lines[] = {
    "!> Computes the mean of the elements of the array along a dimension.",
    "!>",
    "",
    "submodule (lib_stats) lib_stats_mean",
    "    use lib_kinds, only: sp, dp, xdp, qp, int32, int64, lk",
    "    implicit none",
    "    interface mean",
    "        pure module function mean_sp(x, dim, mask) result(res)",
    "            real(sp), intent(in) :: x(:)",
    "            integer, intent(in), optional :: dim",
    "        end function mean_sp",
    "        module procedure mean_dp",
    "    end interface mean",
    "contains",
    "",
    "    !> Raises the state's error with a message that names the caller.",
    "    module procedure mean_dp",
    "        real(dp), intent(in), contiguous :: x(:,:)",
    "        integer(int64), intent(in), optional :: dim",
    "        type(state_type), allocatable :: err_state",
    "        class(*), intent(in) :: v",
    "        character(len=:), allocatable :: msg",
    "        logical(lk), dimension(:,:), intent(in), &",
    "            target :: mask_in, mask",
    "        type(bitset_large), pointer :: keys",
    "        integer :: i, j, n",
    "",
    "        if (present(mask)) then",
    "            res = sum(x, dim, mask) / real(count(mask, dim), dp)",
    "        else",
    "            res = sum(x, dim) / real(size(x, dim), dp)",
    "        end if",
    "        do i = 1, size(x, kind=int64)",
    "            x(i) = x(i) * scale + shift",
    "        end do",
    "        ! keep the old values when the new ones do not fit",
    "        allocate(work(size(x, 1), size(x, 2)), source=0.0_dp)",
    "        call error_stop(err_state, 'shape mismatch in ' // &",
    "                        'the call of x', LINALG_VALUE_ERROR)",
    "        select case (order)",
    "        case default",
    "        end select",
    "        where (x > 0.0_dp)",
    "        end where",
    "        associate (n => size(x), m => size(res))",
    "        end associate",
    "        if (.not. allocated(x)) return",
    "    end procedure mean_dp",
    "",
    "    elemental subroutine push(self, value, stat)",
    "        class(list_type), intent(inout) :: self",
    "    end subroutine push",
    "    recursive function sort_keys(a, lo, hi) result(r)",
    "        real(kind=xdp), intent(in) :: a(:)",
    "    end function sort_keys",
    "end submodule lib_stats_mean",
};

// The array is taken by reference, so `n` is its length and the count of items stays right for
// each mix. One pass is one call per line in order: with the 49 fixed lines, 1000 timed passes
// report 49,000 items. `classify` has the signature of both classifiers, so the same loop times
// either form.
template <std::size_t n>
void classify_all(benchmark::State& state, const std::string_view (&lines)[n],
                  line_type (*classify)(std::string_view, unit_name_field_t&)) {
  // One field serves every call. Its construction is kept out of the timed loop, and each call
  // gets the field as the line before it left it.
  unit_name_field_t name;
  // The benchmark library picks how many passes to time. Each pass of this loop is one sweep over
  // the whole array.
  for (auto _ : state) {
    for (std::string_view line : lines) {
      line_type type = classify(line, name);
      // The result is kept observable. Otherwise the call, whose value nothing reads, could be
      // dropped by the optimizer and the timing would measure an empty loop.
      benchmark::DoNotOptimize(type);
    }
    // This forces the writes into `name` to reach memory once per sweep, so they cannot be merged
    // or dropped across sweeps. It is placed after the inner loop, so its cost is spread over all
    // `n` lines rather than paid per line.
    benchmark::ClobberMemory();
  }
  // Counting lines, not sweeps, makes the reported rate lines per second. Mixes of different
  // lengths then read on the same scale: 44 free lines and 49 fixed lines give 44 and 49 items per
  // pass.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// This times the fixed-form classifier over the 49-line mix that holds one of each line kind.
void bm_classify_line_fixed(benchmark::State& state) {
  classify_all(state, fixed_lines, classify_line_fixed);
}
// This times the free-form classifier over the 44-line mix that holds one of each line kind.
void bm_classify_line_free(benchmark::State& state) {
  classify_all(state, free_lines, classify_line_free);
}

// The header-heavy fixed-form mix opens with fifteen "*" comment lines before its single
// SUBROUTINE statement. Most of the time here goes to comments, declarations, labelled CONTINUEs
// and "$" continuation lines.
void bm_classify_line_fixed_real(benchmark::State& state) {
  classify_all(state, fixed_real_lines, classify_line_fixed);
}
// Indented free-form module code, where few lines can open or close anything. It includes "!>"
// documentation lines and statements continued with "&".
void bm_classify_line_free_real(benchmark::State& state) {
  classify_all(state, free_real_lines, classify_line_free);
}

// The declaration-heavy mix has a SUBMODULE, "module procedure" lines both inside an interface and
// as a separate procedure body, and END statements for WHERE, ASSOCIATE, SELECT, PROCEDURE and
// SUBMODULE.
void bm_classify_line_free_modules(benchmark::State& state) {
  classify_all(state, free_module_lines, classify_line_free);
}

// Each function is registered as its own benchmark under its function name. None sets arguments or
// an iteration count, so the library decides how long each one runs.
BENCHMARK(bm_classify_line_fixed);
BENCHMARK(bm_classify_line_free);
BENCHMARK(bm_classify_line_fixed_real);
BENCHMARK(bm_classify_line_free_real);
BENCHMARK(bm_classify_line_free_modules);

}  // namespace
}  // namespace kerfit
