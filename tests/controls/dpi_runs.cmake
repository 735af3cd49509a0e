# The controls and the About box again at 144 and 192 dpi, each in a prefix of its own set to
# that resolution: Wine takes it from the prefix, for every program in it. On Windows, change
# the display's scaling instead.
if(CMAKE_HOST_WIN32)
  return()
endif()
foreach(dpi 144 192)
  set(test controls_tests_at_${dpi}_dpi)
  add_test(NAME ${test}
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-dpi-run.sh ${PELKARON_WINEPREFIX} ${PELKARON_WINE_COPIES}/${test}
            $<TARGET_FILE:controls_tests> ${dpi})
  # The same tests as controls_tests, once more: left out of the quick loop.
  set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine_prefix LABELS slow)
endforeach()
