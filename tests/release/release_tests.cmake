# The release: packed twice with the same bytes, the program file it holds, as the one the
# build made, a GUI program for Windows 7 and later importing system DLLs only, and the user
# guide it holds, plain text for users that Windows reads as UTF-8.
if(NOT PELKARON_PYTHON OR NOT CMAKE_STRIP)
  return()
endif()
add_test(NAME release_packs_the_same_bytes_twice
  COMMAND ${PELKARON_PYTHON} ${CMAKE_SOURCE_DIR}/scripts/check_release.py --exe $<TARGET_FILE:Pelkaron>
          --strip ${CMAKE_STRIP} --source ${CMAKE_SOURCE_DIR} --dir ${CMAKE_BINARY_DIR}/release-check)
set_tests_properties(release_packs_the_same_bytes_twice PROPERTIES FIXTURES_SETUP release_package)

add_executable(release_tests release/program_file_test.cpp release/guide_file_test.cpp)
target_link_libraries(release_tests PRIVATE pelkaron_test_support)
pelkaron_warnings(release_tests)
add_dependencies(release_tests Pelkaron)
pelkaron_wine_run(release_program_file release_tests)
set_tests_properties(release_program_file PROPERTIES FIXTURES_REQUIRED "wine_prefix;release_package")
