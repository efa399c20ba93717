# One static library per folder; every test executable is registered with CTest
# and runs with the scratch environment set up by the shared test main.

# PRECOMPILED_HEADERS: the library's files compile with the precompiled
# headers of its group (see below), worth it only where every file includes
# GoogleTest or most of Qt Widgets.
function(bw_add_library name)
  cmake_parse_arguments(ARG "PRECOMPILED_HEADERS" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_PRECOMPILED_HEADERS)
    bw_register_precompiled_headers(${name})
  endif()
endfunction()

function(bw_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE bw_testsupport ${ARG_LIBS})
  bw_register_precompiled_headers(${name})
  add_test(NAME ${name} COMMAND ${name})
  bw_place_fontconfig(${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "BW_SOURCE_DIR=${PROJECT_SOURCE_DIR};BW_PYTHON=${BW_PYTHON};QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600)
endfunction()

# Paths into the build folder that a test file needs are defined on that file
# alone: a definition holding the checkout's absolute path changes every
# compilation it reaches, so a clone in another folder would find none of
# them in the compiler cache.
function(bw_define_build_paths)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
  set_property(SOURCE ${ARG_SOURCES} APPEND PROPERTY COMPILE_DEFINITIONS ${ARG_DEFINITIONS})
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
# copies beside its executable, and shows the failure picture from there;
# this places them there for the target.
function(bw_place_data_files target)
  add_custom_target(${target}_data_files
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/res/BrantwellSettingInfo.xml ${PROJECT_SOURCE_DIR}/res/TitleField.xml
            ${PROJECT_SOURCE_DIR}/res/DownLoadFailed.jpg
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

# Precompiled headers: the heavy, stable headers that most files include are
# compiled once for each group of test executables (and test libraries) that
# compile alike, and the rest of the group reuses them. The program's own
# libraries go without: a file that includes a few headers compiles slower
# with them, since loading a precompiled header of 150-250 MB costs more
# than parsing what the file itself includes. Every file still includes what
# it uses itself, so the build without them compiles too. What a target
# compiles with follows from what it links, so the groups are formed once
# every target is known (bw_assign_precompiled_headers, deferred to the end of
# the configuration).
set(BW_PCH_HEADERS_STANDARD <algorithm> <atomic> <functional> <map> <memory> <optional> <string> <vector>)
set(BW_PCH_HEADERS_Qt6::Core
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QMap> <QObject> <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant>)
set(BW_PCH_HEADERS_Qt6::Gui <QColor> <QFont> <QImage> <QKeyEvent> <QPainter>)
set(BW_PCH_HEADERS_Qt6::Widgets
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QMessageBox> <QPushButton> <QWidget>)
set(BW_PCH_HEADERS_GTest::gtest <gtest/gtest.h>)

function(bw_register_precompiled_headers target)
  if(BW_PRECOMPILED_HEADERS)
    set_property(GLOBAL APPEND PROPERTY BW_PCH_TARGETS ${target})
  endif()
endfunction()

# Every target whose compile usage the target gets, directly or through
# others (what a static library links only for linking gives none). Targets
# imported in a subfolder are not known here: their names stand for them.
function(bw_compile_usage_targets target out)
  set(seen "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    if(NOT TARGET ${current})
      if(current MATCHES "::")
        list(APPEND seen ${current})
      endif()
      continue()
    endif()
    list(APPEND seen ${current})
    set(properties INTERFACE_LINK_LIBRARIES)
    if(current STREQUAL target)
      list(APPEND properties LINK_LIBRARIES)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(libraries ${current} ${property})
      foreach(library IN LISTS libraries)
        if(library AND NOT library MATCHES "\\$<")
          list(APPEND pending ${library})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# The headers a target gets, and what a precompiled header must have been
# compiled with to serve it: the target's kind, its options and definitions
# and those of everything it links (the compiler refuses a header compiled
# with a macro defined otherwise).
function(bw_precompiled_headers_of target headers_out key_out)
  bw_compile_usage_targets(${target} linked)
  set(headers ${BW_PCH_HEADERS_STANDARD})
  get_target_property(type ${target} TYPE)
  set(key ${type})
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS)
    get_target_property(values ${target} ${property})
    if(values)
      list(APPEND key ${values})
    endif()
  endforeach()
  foreach(library IN LISTS linked)
    if(DEFINED BW_PCH_HEADERS_${library})
      list(APPEND headers ${BW_PCH_HEADERS_${library}})
    endif()
    if(NOT TARGET ${library})
      list(APPEND key ${library})
      continue()
    endif()
    foreach(property INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS)
      get_target_property(values ${library} ${property})
      if(values)
        list(APPEND key ${values})
      endif()
    endforeach()
  endforeach()
  list(APPEND key ${headers})
  list(SORT key)
  list(REMOVE_DUPLICATES key)
  string(MD5 key "${key}")
  set(${headers_out} "${headers}" PARENT_SCOPE)
  set(${key_out} ${key} PARENT_SCOPE)
endfunction()

function(bw_assign_precompiled_headers)
  get_property(targets GLOBAL PROPERTY BW_PCH_TARGETS)
  set(keys "")
  set(owners "")
  foreach(target IN LISTS targets)
    bw_precompiled_headers_of(${target} headers key)
    list(FIND keys ${key} group)
    if(group EQUAL -1)
      list(APPEND keys ${key})
      list(APPEND owners ${target})
      # C++ headers for C++ sources only; ">" must not end the expression.
      string(REPLACE ">" "$<ANGLE-R>" headers "${headers}")
      list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
      list(TRANSFORM headers APPEND ">")
      target_precompile_headers(${target} PRIVATE ${headers})
    else()
      list(GET owners ${group} owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
  endforeach()
endfunction()
