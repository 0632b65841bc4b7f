# Cross build of kerfit.exe for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix). The tests run the executables under wine:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-windows -j2 && ctest --test-dir build-windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kerfit_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kerfit_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kerfit_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${kerfit_mingw_triple}-windres)

# Look for libraries and headers of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${kerfit_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, so kerfit.exe imports system DLLs only: no
# libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

