# One static library per folder; every test executable is registered with CTest
# and runs with the scratch environment set up by the shared test main.

function(bw_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  bw_register_precompiled_headers(${name})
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

# The executables of one source folder share one output folder. A file is
# copied there by a single target that all of them depend on: two copies
# writing the same file at once fail the build now and then.
function(bw_place_once_per_folder target kind)
  get_directory_property(placing BW_PLACING_${kind})
  if(NOT placing)
    set(placing ${target}_${kind})
    add_custom_target(${placing} ${ARGN} VERBATIM)
    set_directory_properties(PROPERTIES BW_PLACING_${kind} ${placing})
  endif()
  add_dependencies(${target} ${placing})
endfunction()

# The program finds its skin pictures in Images/ beside its executable; this
# keeps a copy of the source folder there for the target.
function(bw_place_images target)
  bw_place_once_per_folder(${target} images
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Images $<TARGET_FILE_DIR:${target}>/Images)
endfunction()

# The program seeds the user's settings and column files from the delivered
# copies beside its executable, and shows the failure picture from there;
# this places them there for the target.
function(bw_place_data_files target)
  bw_place_once_per_folder(${target} data_files
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/res/BrantwellSettingInfo.xml ${PROJECT_SOURCE_DIR}/res/TitleField.xml
            ${PROJECT_SOURCE_DIR}/res/DownLoadFailed.jpg
            $<TARGET_FILE_DIR:${target}>)
endfunction()

# The program and every test point fontconfig at the fonts.conf beside them,
# which maps the Windows face names onto the installed CJK fonts.
function(bw_place_fontconfig target)
  bw_place_once_per_folder(${target} fontconfig
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/res/fonts.conf $<TARGET_FILE_DIR:${target}>/fonts.conf)
endfunction()

# Precompiled headers: the heavy, stable headers that most files include are
# compiled once for each group of targets that compile alike (the program's
# libraries, the test library, the test executables), and the rest of the
# group reuses them. Every file still includes what it uses itself, so the
# build without them compiles too. What a target compiles with follows from
# what it links, so the groups are formed once every target is known
# (bw_assign_precompiled_headers, deferred to the end of the configuration).
#
# GCC uses a precompiled header only where every macro defined when it was
# made is defined alike; where one is missing it says so (-Winvalid-pch) and
# parses the headers as text, slower than without any precompiled header. A
# macro that the precompiled headers never read may be defined in addition.
# Measured per file (two cores), a valid header saves 0.8-2.5 s of a 1.5-5.5 s
# library file; only a file with next to no code (a generated resource file)
# loses the 0.6 s its loading costs.
set(BW_PCH_HEADERS_STANDARD <algorithm> <atomic> <functional> <map> <memory> <optional> <string> <vector>)
set(BW_PCH_HEADERS_Qt6::Core
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QMap> <QObject> <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant>)
set(BW_PCH_HEADERS_Qt6::Gui <QColor> <QFont> <QImage> <QKeyEvent> <QPainter>)
set(BW_PCH_HEADERS_Qt6::Widgets
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QMessageBox> <QPushButton> <QWidget>)
set(BW_PCH_HEADERS_GTest::gtest <gtest/gtest.h>)
set(BW_PCH_HEADERS_bw_testsupport <QtPrinters.h>)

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

# Definitions that the precompiled headers never read (checked with the
# compiler's -dU over the standard, Qt and GoogleTest headers above): Qt's
# QT_<module>_LIB markers and this project's own BW_ definitions. A target
# may have more of them than the group's owner; the owner has none the target
# lacks (see bw_assign_precompiled_headers).
set(BW_PCH_UNREAD_DEFINITIONS "^QT_[A-Z0-9]+_LIB$" "^BW_")

function(bw_pch_definition_is_unread definition out)
  string(REGEX REPLACE "=.*" "" name "${definition}")
  set(unread FALSE)
  foreach(pattern IN LISTS BW_PCH_UNREAD_DEFINITIONS)
    if(name MATCHES "${pattern}")
      set(unread TRUE)
    endif()
  endforeach()
  set(${out} ${unread} PARENT_SCOPE)
endfunction()

# The headers a target gets, what a precompiled header must have been
# compiled with to serve it (the key: the target's kind, its options and the
# definitions the headers read, its own and those of everything it links),
# and all of its definitions.
function(bw_precompiled_headers_of target headers_out key_out definitions_out)
  bw_compile_usage_targets(${target} linked)
  set(headers ${BW_PCH_HEADERS_STANDARD})
  get_target_property(type ${target} TYPE)
  set(key ${type})
  set(definitions "")
  set(sources ${target})
  foreach(library IN LISTS linked)
    if(DEFINED BW_PCH_HEADERS_${library})
      list(APPEND headers ${BW_PCH_HEADERS_${library}})
    endif()
    if(NOT TARGET ${library})
      list(APPEND key ${library})
    elseif(NOT library STREQUAL target)
      list(APPEND sources ${library})
    endif()
  endforeach()
  foreach(source IN LISTS sources)
    if(source STREQUAL target)
      set(properties COMPILE_OPTIONS COMPILE_DEFINITIONS)
    else()
      set(properties INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS)
    endif()
    foreach(property IN LISTS properties)
      get_target_property(values ${source} ${property})
      if(NOT values)
        continue()
      endif()
      if(property MATCHES "DEFINITIONS")
        list(APPEND definitions ${values})
        foreach(value IN LISTS values)
          bw_pch_definition_is_unread("${value}" unread)
          if(NOT unread)
            list(APPEND key "${value}")
          endif()
        endforeach()
      else()
        list(APPEND key ${values})
      endif()
    endforeach()
  endforeach()
  list(APPEND key ${headers})
  list(SORT key)
  list(REMOVE_DUPLICATES key)
  string(MD5 key "${key}")
  list(REMOVE_DUPLICATES definitions)
  set(${headers_out} "${headers}" PARENT_SCOPE)
  set(${key_out} ${key} PARENT_SCOPE)
  set(${definitions_out} "${definitions}" PARENT_SCOPE)
endfunction()

# A target joins the first group of its key whose owner defines nothing that
# the target does not define alike; targets with fewer definitions are placed
# first, so that they own the groups and the others can join them.
function(bw_assign_precompiled_headers)
  get_property(targets GLOBAL PROPERTY BW_PCH_TARGETS)
  set(ordered "")
  foreach(target IN LISTS targets)
    bw_precompiled_headers_of(${target} headers key definitions)
    list(LENGTH definitions count)
    string(LENGTH "00000${count}" width)
    math(EXPR start "${width} - 6")
    string(SUBSTRING "00000${count}" ${start} 6 rank)
    list(APPEND ordered "${rank}|${target}")
  endforeach()
  list(SORT ordered)
  set(group_keys "")
  set(owners "")
  foreach(entry IN LISTS ordered)
    string(REGEX REPLACE "^[0-9]+\\|" "" target "${entry}")
    bw_precompiled_headers_of(${target} headers key definitions)
    # The standard headers alone cost more to load than the few small files
    # that include nothing else save (the PDF library's loader).
    if(headers STREQUAL BW_PCH_HEADERS_STANDARD)
      continue()
    endif()
    set(chosen "")
    foreach(owner IN LISTS owners)
      get_property(owner_key GLOBAL PROPERTY BW_PCH_KEY_${owner})
      if(NOT owner_key STREQUAL key)
        continue()
      endif()
      get_property(owner_definitions GLOBAL PROPERTY BW_PCH_DEFINITIONS_${owner})
      set(covered TRUE)
      foreach(definition IN LISTS owner_definitions)
        if(NOT definition IN_LIST definitions)
          set(covered FALSE)
        endif()
      endforeach()
      if(covered)
        set(chosen ${owner})
        break()
      endif()
    endforeach()
    if(chosen)
      target_precompile_headers(${target} REUSE_FROM ${chosen})
    else()
      list(APPEND owners ${target})
      set_property(GLOBAL PROPERTY BW_PCH_KEY_${target} ${key})
      set_property(GLOBAL PROPERTY BW_PCH_DEFINITIONS_${target} "${definitions}")
      # C++ headers for C++ sources only; ">" must not end the expression.
      string(REPLACE ">" "$<ANGLE-R>" headers "${headers}")
      list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
      list(TRANSFORM headers APPEND ">")
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endforeach()
endfunction()
