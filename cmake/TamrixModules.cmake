# Each core folder under src/ is one static library; the windows (ui/,
# views/ and shell/) go into tamrix_gui. Sources are globbed so that adding a
# file needs no edit here.

set(TAMRIX_PCH_HEADERS
  <QString> <QStringList> <QByteArray> <QVector> <QList> <QHash> <QMap>
  <QObject> <QVariant> <QDateTime> <QFile> <QDir>
  <vector> <string> <memory> <functional> <algorithm> <optional>)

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
    target_precompile_headers(${target} PRIVATE ${TAMRIX_PCH_HEADERS})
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
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} tamrix_testsupport_gui)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} tamrix_testsupport)
  endif()
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${TAMRIX_PCH_HEADERS})
  gtest_discover_tests(${target}
    # A test that hangs (a modal loop nobody ends) fails alone instead of
    # holding the whole run.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
    DISCOVERY_TIMEOUT 120)
endfunction()
