# Compiler settings shared by the project's own targets (not by GoogleTest).

function(pelkaron_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

# The program itself uses neither exceptions nor run-time type information. Nothing unwinds
# its frames either, so the Windows build leaves out their unwind tables (a twentieth of the
# program).
function(pelkaron_program_code target)
  pelkaron_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
  if(WIN32)
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fno-asynchronous-unwind-tables -fno-unwind-tables>)
  endif()
endfunction()

function(pelkaron_sanitize target)
  if(PELKARON_SANITIZE AND NOT WIN32)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

if(WIN32)
  # One static executable: it needs no DLL beyond the system's own.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # Generic names mean the wide calls, so that none passes a name through a code page.
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT UNICODE _UNICODE)
endif()

# Win32 tests run under Wine in a private prefix inside the build tree; on Windows itself
# they run as they are.
if(WIN32 AND NOT CMAKE_HOST_WIN32)
  set(PELKARON_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  # The copies of it that each test program runs in, named after the test.
  set(PELKARON_WINE_COPIES ${CMAKE_BINARY_DIR}/wineprefixes)
  # One program with no arguments, as test discovery wants it.
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
                 @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
