# Each core folder under src/ is one static library; the windows (ui/,
# views/ and shell/) go into tamrix_gui. Sources are globbed so that adding a
# file needs no edit here.

set(TAMRIX_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QVector> <QList> <QHash> <QMap>
  <QObject> <QVariant> <QDateTime> <QFile> <QDir>
  <vector> <string> <memory> <functional> <algorithm> <optional>)

# One precompiled header serves every target of a kind (the core libraries,
# the core tests, the GUI tests) instead of one made per target: making one
# costs as much as compiling several small sources. The owner is an object
# library of one empty source, compiled with the same flags and definitions
# as its users (GCC refuses, with a warning under -Winvalid-pch, a header
# made with other definitions). Usage: tamrix_shared_pch(<kind> <users'
# libraries>... HEADERS <headers>...).
function(tamrix_shared_pch kind)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  set(owner tamrix_pch_${kind})
  if(TARGET ${owner})
    return()
  endif()
  set(src ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
  if(NOT EXISTS ${src})
    file(WRITE ${src} "// The owner of the shared precompiled header.\n")
  endif()
  add_library(${owner} OBJECT ${src})
  set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
  target_link_libraries(${owner} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  if(kind MATCHES "^test_")
    target_compile_options(${owner} PRIVATE ${TAMRIX_TEST_OPTIMIZE})
  endif()
endfunction()

function(tamrix_core_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.qrc)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  string(REPLACE "/" "_" tname "${name}")
  set(target tamrix_${tname})
  set(has_cpp FALSE)
  foreach(s IN LISTS srcs)
    if(s MATCHES "\\.(cpp|c)$")
      set(has_cpp TRUE)
    endif()
  endforeach()
  if(has_cpp)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui ${ARG_DEPENDS})
    tamrix_shared_pch(core LIBS Qt6::Core Qt6::Gui HEADERS ${TAMRIX_PCH_HEADERS})
    target_precompile_headers(${target} REUSE_FROM tamrix_pch_core)
    tamrix_unity(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE Qt6::Core Qt6::Gui ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMRIX_CORE_MODULES ${target})
endfunction()

# One GoogleTest executable per folder under tests/; the window folders (ui/,
# views/<subsystem>/, shell/) link the widgets.
function(tamrix_test_module name)
  cmake_parse_arguments(ARG "GUI" "SUFFIX" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" tname "${name}")
  set(target test_${tname}${ARG_SUFFIX})
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  if(ARG_GUI)
    set(support tamrix_testsupport_gui)
    set(pch test_gui)
    set(pch_headers <QtWidgets>)
  else()
    set(support tamrix_testsupport)
    set(pch test_core)
    set(pch_headers)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} ${support})
  target_compile_options(${target} PRIVATE ${TAMRIX_TEST_OPTIMIZE})
  tamrix_shared_pch(${pch} LIBS ${ARG_DEPENDS} ${support} HEADERS <gtest/gtest.h> ${pch_headers} ${TAMRIX_PCH_HEADERS})
  target_precompile_headers(${target} REUSE_FROM tamrix_pch_${pch})
  # A test program seldom has a class for moc outside its sources, so its
  # moc unit is mostly empty; with the precompiled header (Qt's widgets and
  # gtest, some 300 MB) it still took 15-25 s to compile.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  tamrix_unity(${target})
  gtest_discover_tests(${target}
    # A test that hangs (a modal loop nobody ends) fails alone instead of
    # holding the whole run.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
    DISCOVERY_TIMEOUT 120)
endfunction()
