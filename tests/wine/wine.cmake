# Included by the top-level CMakeLists.txt in a cross build for Windows: the
# tests run the Windows executables under wine, through wine-run.sh, set up
# here as CMake's emulator for this build. Its wine prefix lives in the build
# tree, so a build never touches the user's own wine setup.
#
# wine-run.sh needs three of wine's programs: wine runs each program;
# wineserver is started ahead of it, apart from the test's streams, and
# lingers between runs (on PATH only through Debian's alternatives link, and
# always in /usr/lib/wine); wineboot makes the build's wine prefix on first
# use.
find_program(KERFIT_WINE wine)
find_program(KERFIT_WINESERVER wineserver PATHS /usr/lib/wine)
find_program(KERFIT_WINEBOOT wineboot)
if(NOT KERFIT_WINE OR NOT KERFIT_WINESERVER OR NOT KERFIT_WINEBOOT)
  message(FATAL_ERROR "The Windows tests run under wine: install Debian's wine and wine64 "
    "(scripts/test-windows.sh does), or configure with -DKERFIT_TESTS=OFF")
endif()
set(KERFIT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(kerfit_wine_run ${CMAKE_BINARY_DIR}/wine-run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${kerfit_wine_run}
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE
  @ONLY)
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${kerfit_wine_run})
endif()
