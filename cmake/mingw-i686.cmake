# Cross toolchain: 32-bit Windows programs built with mingw-w64 on a Debian host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(_prefix i686-w64-mingw32)
find_program(_cc NAMES ${_prefix}-gcc-posix ${_prefix}-gcc)
find_program(_cxx NAMES ${_prefix}-g++-posix ${_prefix}-g++)
find_program(_rc NAMES ${_prefix}-windres)
if(NOT _cc OR NOT _cxx OR NOT _rc)
  message(FATAL_ERROR
    "The mingw-w64 i686 cross compiler is missing (${_prefix}-gcc, -g++, -windres). "
    "Run scripts/bootstrap.sh as root to install it.")
endif()

set(CMAKE_C_COMPILER ${_cc})
set(CMAKE_CXX_COMPILER ${_cxx})
set(CMAKE_RC_COMPILER ${_rc})
set(CMAKE_RC_FLAGS "-F pe-i386" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
