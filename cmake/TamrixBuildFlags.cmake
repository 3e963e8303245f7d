# Assertions stay on in the optimised builds the tests run on: the default
# RelWithDebInfo and CI's build. CMake puts -DNDEBUG into every optimised
# configuration's flags and Qt's CMake adds QT_NO_DEBUG to everything that
# links Qt outside Debug; either alone silences assert or Q_ASSERT. A
# Release build (what a package ships) keeps both.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(_tamrix_assertions_default OFF)
else()
  set(_tamrix_assertions_default ON)
endif()
option(TAMRIX_ASSERTIONS "Keep assert and Q_ASSERT active in optimised builds" ${_tamrix_assertions_default})

if(TAMRIX_ASSERTIONS)
  # Normal variables over the cached flags, so that a build folder configured
  # before keeps its cache and still loses NDEBUG.
  foreach(lang C CXX)
    foreach(config RELWITHDEBINFO RELEASE MINSIZEREL)
      string(REGEX REPLACE "(^| )[-/]DNDEBUG( |$)" " " CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
  foreach(qt_target Qt6::Core Qt6::PlatformCommonInternal)
    if(NOT TARGET ${qt_target})
      continue()
    endif()
    get_target_property(_aliased ${qt_target} ALIASED_TARGET)
    if(_aliased)
      set(qt_target ${_aliased})
    endif()
    get_target_property(_defs ${qt_target} INTERFACE_COMPILE_DEFINITIONS)
    if(_defs)
      list(FILTER _defs EXCLUDE REGEX "QT_NO_DEBUG>?$")
      set_target_properties(${qt_target} PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_defs}")
    endif()
  endforeach()
endif()

# Line tables are enough for the backtraces of a test run and of the
# sanitizers; full debug information makes the objects several times larger
# and every link slower (a build folder filled the shared disk once).
# TAMRIX_FULL_DEBUG_INFO brings it back for a debugger session.
option(TAMRIX_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT TAMRIX_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# The test programs' own sources (and their support library and precompiled
# headers) are compiled with less optimisation than the libraries they try:
# a test file is mostly expanded gtest macros that the optimiser spends most
# of its time on, and the tests' run time is spent in the libraries, which
# keep the build type's optimisation. Assertions are untouched by this.
# Empty keeps the build type's level for the tests as well.
if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
  set(_tamrix_test_optimize_default -O1)
else()
  set(_tamrix_test_optimize_default "")
endif()
set(TAMRIX_TEST_OPTIMIZE "${_tamrix_test_optimize_default}" CACHE STRING
  "Optimisation option for the test programs' own sources (empty: as the libraries)")
