# Unity builds: each library's and test program's sources are compiled in
# batches, several .cpp files included into one unit, so the Qt and project
# headers they share are parsed once per batch instead of once per file. A
# build from nothing (CI) pays for it; an incremental build would compile a
# whole batch for one changed file and every batch would miss the compiler
# cache whenever a file is added, so it is off by default and scripts/build
# turns it on in CI (TAMRIX_UNITY=0 there keeps CI file by file).
#
# One unit joins the files' namespace scopes: a file-local name (anonymous
# namespace, static) defined in two files of a batch is a redefinition, and
# worse, two file-local functions of one name and different parameters
# overload each other silently. scripts/unity-clashes lists both; file-local
# names are renamed apart, or the file is compiled alone (TAMRIX_UNITY_ALONE
# below) where renaming would disturb work on that folder.
option(TAMRIX_UNITY "Compile each library's sources in batches (unity build)" OFF)
# Each unit pays again for what its files share beyond the precompiled header
# (the project's headers, the templates they instantiate, the inline functions
# optimised for the unit): a library's sources in batches of 33 took 40% less
# compiler time than in batches of 8. Parallelism is not short: a clean build
# keeps every job busy until its last few seconds even on two cores.
set(TAMRIX_UNITY_BATCH 32 CACHE STRING "Source files per unity unit")
# Targets compiled file by file even with TAMRIX_UNITY (none at present).
set(TAMRIX_UNITY_SKIP "" CACHE STRING "Targets kept out of the unity build")

# Files compiled alone, relative to the top folder: their file-local names
# clash with another file's of the same library.
# Where a folder is under active work its files keep their names and compile
# alone instead.
set(TAMRIX_UNITY_ALONE
  # The name and derived-field code.
  src/model/IndNamesSet.cpp
  src/model/IndividualsSet.cpp
  # The document and its maintenance.
  src/database/DatabaseInfo.cpp
  src/database/DatabaseStructure.cpp
  src/database/FamilyGraph.cpp
  src/database/TamrixDoc.cpp
  src/database/TransferTableCopiers.cpp
  # A file-local ParseDate that would overload the date parser's.
  src/gedcom/export/GEDCOMExportDates.cpp
  src/gedcom/export/GEDCOMExportDefinitions.cpp
  src/gedcom/export/GEDCOMExportRecords.cpp
  src/gedcom/import/GEDCOMAnalyzer.cpp
  src/gedcom/import/GEDCOMLoaderSources.cpp
  # A file-local NamesOfPlace with a third parameter.
  src/places/PlaceReferences.cpp
  src/ui/controls/LinkResolver.cpp
  # The individual's summary and pedigree pages share their texts' and
  # layout's names with the family and events pages.
  src/views/individuals/PedigreePage.cpp
  src/views/individuals/SummaryPage.cpp
  tests/database/DumpReloadTest.cpp
  # A file-local WriteFile besides the test support's.
  tests/gedcom/GEDCOMCharsetRoundTripTest.cpp
  tests/individuals/FamilyChoiceTest.cpp
  tests/model/ComboFillsTest.cpp
  tests/model/EventTagsSetTest.cpp
  tests/places/PlaceTextLookupTest.cpp
  tests/ui/list/MyListModelTest.cpp
  tests/views/individuals/FamilyPageRowsTest.cpp
  tests/views/individuals/IndividualCommandsTest.cpp
  tests/views/individuals/IndividualPageButtonsTest.cpp
)

# Turns the unity build on for a target (when TAMRIX_UNITY is on) and keeps
# the listed files of its sources out of the batches.
function(tamrix_unity target)
  if(NOT TAMRIX_UNITY OR target IN_LIST TAMRIX_UNITY_SKIP)
    return()
  endif()
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON
    UNITY_BUILD_MODE BATCH
    UNITY_BUILD_BATCH_SIZE ${TAMRIX_UNITY_BATCH})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns when a class of external linkage defined outside the main
    # file holds or derives from a type of an anonymous namespace: in a header
    # such a class would differ from unit to unit. A unit includes each .cpp
    # once, so here it only hits what is fine in a .cpp: every TEST_F of a
    # fixture in an anonymous namespace, a recordset's private struct holding
    # the file's rows, the frames GCC makes for coroutines. The file-by-file
    # build (every developer's) still warns about the headers.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(srcs ${target} SOURCES)
  foreach(s IN LISTS srcs)
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
    if(rel IN_LIST TAMRIX_UNITY_ALONE)
      set_source_files_properties(${s} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
