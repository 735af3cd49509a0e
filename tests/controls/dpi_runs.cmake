# The controls and the About box again at 144 and 192 dpi, in a prefix of their own set to
# each resolution in turn. Its desktop and settings key are its own, so this run needs no
# lock with the tests of the main prefix. On Windows, change the display's scaling instead.
if(CMAKE_HOST_WIN32)
  return()
endif()
add_test(NAME controls_tests_at_144_and_192_dpi
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-dpi-run.sh ${CMAKE_BINARY_DIR}/wineprefix-dpi
          $<TARGET_FILE:controls_tests> 144 192)
# Two runs of the whole program, the prefix's first start included.
set_tests_properties(controls_tests_at_144_and_192_dpi PROPERTIES TIMEOUT 300)
