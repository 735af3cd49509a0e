# The same tests again in a program whose manifest leaves the code page to the system, as
# Windows before 10 version 1903 does with any manifest: the "A" calls then use code page 1252
# with best fit, and only the wide calls keep a name as it is.
set(legacy_manifest_dir ${CMAKE_CURRENT_BINARY_DIR}/legacy_code_page)
set(product_manifest ${CMAKE_SOURCE_DIR}/src/resources/pelkaron.manifest)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${product_manifest})
file(READ ${product_manifest} manifest)
string(REGEX REPLACE "[^\n]*<activeCodePage[^\n]*\n" "" legacy_manifest "${manifest}")
if(legacy_manifest STREQUAL manifest)
  message(FATAL_ERROR "The program's manifest names no code page to leave out: ${product_manifest}")
endif()
file(WRITE ${legacy_manifest_dir}/pelkaron.manifest "${legacy_manifest}")

# The program's own resource script; its manifest is found first in the folder above.
add_library(pelkaron_resources_legacy OBJECT ${CMAKE_SOURCE_DIR}/src/resources/pelkaron.rc)
target_include_directories(pelkaron_resources_legacy BEFORE PRIVATE ${legacy_manifest_dir}
                           ${CMAKE_SOURCE_DIR}/src/resources)

add_executable(legacy_code_page_tests app/legacy_code_page_test.cpp toolwindow/any_name_test.cpp
               $<TARGET_OBJECTS:pelkaron_resources_legacy>)
target_link_libraries(legacy_code_page_tests PRIVATE pelkaron_test_support)
pelkaron_warnings(legacy_code_page_tests)
pelkaron_wine_run(legacy_code_page_tests legacy_code_page_tests)
