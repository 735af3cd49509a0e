# Cross toolchain: 32-bit Windows programs built with mingw-w64 on a Debian host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The same file serves a Windows host: MSYS2's MINGW32 environment has the same compiler,
# under these names and under plain gcc, g++ and windres, which on any other host would be
# the host's own tools.
set(_prefix i686-w64-mingw32)
set(_cc_names ${_prefix}-gcc-posix ${_prefix}-gcc)
set(_cxx_names ${_prefix}-g++-posix ${_prefix}-g++)
set(_rc_names ${_prefix}-windres)
if(CMAKE_HOST_WIN32)
  list(APPEND _cc_names gcc)
  list(APPEND _cxx_names g++)
  list(APPEND _rc_names windres)
endif()
find_program(_cc NAMES ${_cc_names})
find_program(_cxx NAMES ${_cxx_names})
find_program(_rc NAMES ${_rc_names})
if(NOT _cc OR NOT _cxx OR NOT _rc)
  if(CMAKE_HOST_WIN32)
    message(FATAL_ERROR
      "The mingw-w64 i686 compiler is missing (gcc, g++, windres). In an MSYS2 MINGW32 shell: "
      "pacman -S mingw-w64-i686-gcc mingw-w64-i686-cmake mingw-w64-i686-ninja")
  endif()
  message(FATAL_ERROR
    "The mingw-w64 i686 cross compiler is missing (${_prefix}-gcc, -g++, -windres). "
    "Run scripts/bootstrap.sh as root to install it.")
endif()

set(CMAKE_C_COMPILER ${_cc})
set(CMAKE_CXX_COMPILER ${_cxx})
set(CMAKE_RC_COMPILER ${_rc})
set(CMAKE_RC_FLAGS "-F pe-i386" CACHE STRING "" FORCE)

if(CMAKE_HOST_WIN32)
  # The environment's root, /mingw32, above the compiler's bin folder.
  get_filename_component(_bin "${_cc}" DIRECTORY)
  get_filename_component(_root "${_bin}" DIRECTORY)
  set(CMAKE_FIND_ROOT_PATH ${_root})
else()
  set(CMAKE_FIND_ROOT_PATH /usr/${_prefix})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
