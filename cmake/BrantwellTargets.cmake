# One static library per folder; every test executable is registered with CTest
# and runs with the scratch environment set up by the shared test main.

function(bw_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

function(bw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE bw_testsupport ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  bw_place_fontconfig(${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "BW_SOURCE_DIR=${PROJECT_SOURCE_DIR};BW_PYTHON=${BW_PYTHON};QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
endfunction()

# The program finds its skin pictures in Images/ beside its executable; this
# keeps a copy of the source folder there for the target.
function(bw_place_images target)
  add_custom_target(${target}_images
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Images $<TARGET_FILE_DIR:${target}>/Images
    VERBATIM)
  add_dependencies(${target} ${target}_images)
endfunction()

# The program seeds the user's settings and column files from the delivered
# copies beside its executable; this places them there for the target.
function(bw_place_data_files target)
  add_custom_target(${target}_data_files
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/res/BrantwellSettingInfo.xml ${PROJECT_SOURCE_DIR}/res/TitleField.xml
            $<TARGET_FILE_DIR:${target}>
    VERBATIM)
  add_dependencies(${target} ${target}_data_files)
endfunction()

# The program and every test point fontconfig at the fonts.conf beside them,
# which maps the Windows face names onto the installed CJK fonts.
function(bw_place_fontconfig target)
  add_custom_target(${target}_fontconfig
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/res/fonts.conf $<TARGET_FILE_DIR:${target}>/fonts.conf
    VERBATIM)
  add_dependencies(${target} ${target}_fontconfig)
endfunction()
