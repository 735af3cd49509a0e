# The release of the win32 build: `cmake --build --preset win32 --target release` writes
# dist/Pelkaron-<version>-win32.zip (the stripped program, the user guide docs/README.txt as
# README.txt, LICENSE.txt) and dist/SHA256SUMS. Included before the targets are made, so the
# flags below reach them all.
if(NOT WIN32)
  return()
endif()

# Smaller without being slower: functions and data that nothing uses are left out at link
# time. No time stamp in the PE header, so the same sources give the same bytes. The
# subsystem and OS version fields say Windows 7 (6.1), the oldest system the program runs on.
# Large-address-aware: on 64-bit Windows the program then has 4 GiB of address space instead
# of 2 GiB, room for many more busy windows; no code of it takes an address for a signed number.
add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections> $<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>)
add_link_options(-Wl,--gc-sections -Wl,--no-insert-timestamp
  -Wl,--major-os-version,6 -Wl,--minor-os-version,1
  -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1
  -Wl,--large-address-aware)

set(PELKARON_DIST_DIR ${CMAKE_SOURCE_DIR}/dist CACHE PATH "Where the release target writes the zip and SHA256SUMS")
find_program(PELKARON_PYTHON NAMES python3 python)
if(NOT PELKARON_PYTHON OR NOT CMAKE_STRIP)
  message(STATUS "The release target needs python3 and ${CMAKE_STRIP}; it is left out")
  return()
endif()

add_custom_target(release
  COMMAND ${PELKARON_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/make_release.py
          --exe $<TARGET_FILE:Pelkaron> --strip ${CMAKE_STRIP} --source ${CMAKE_SOURCE_DIR}
          --version ${PROJECT_VERSION} --work ${CMAKE_BINARY_DIR}/release --out ${PELKARON_DIST_DIR}
  COMMENT "Packing Pelkaron ${PROJECT_VERSION} into ${PELKARON_DIST_DIR}"
  VERBATIM)
add_dependencies(release Pelkaron)
