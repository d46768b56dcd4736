# Windows x86_64 (mingw-w64, posix threads).
set(VL_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
