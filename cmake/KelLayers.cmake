# kel_existing_targets(<out> <targets>...): the named targets that exist, so a
# link to a layer that has no code yet is left out rather than failing.
function(kel_existing_targets out)
  set(found "")
  foreach(l IN LISTS ARGN)
    if(TARGET ${l} OR l MATCHES "::")
      list(APPEND found ${l})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# kel_add_layer(<target> DIR <folder> [EXCLUDE <subfolder>...] LINKS <targets>...)
#
# Layers that have no sources yet are skipped, and so are links to them, so the
# layer list below can name every layer from the start.
# Builds one static library from every source below <folder>, leaving out the
# sub-folders that form layers of their own. New files are picked up without
# editing any CMakeLists.txt.
function(kel_add_layer target)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${sub}/")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A layer that has no code yet: nothing to build or link.
    return()
  endif()
  kel_existing_targets(links ${ARG_LINKS})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${links})
  kel_enable_automoc(${target} "${sources}")
  kel_unity_build(${target} "${sources}")
endfunction()

# AUTOMOC with globbed sources: the moc step keeps its own record of the files
# it scanned and does not notice a header added later. When the list of sources
# changes, the moc step's stamp is removed so the next build runs it again.
function(kel_enable_automoc target sources)
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  string(REPLACE ";" "\n" content "${sources}")
  set(old_content "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" old_content)
  endif()
  if(NOT old_content STREQUAL content)
    file(WRITE "${list_file}" "${content}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# kel_unity_build(<target> <sources>): compiles the target's own sources (the
# ones found in its folder, not files that several targets share) a batch at
# a time.
# Each unit is a generated file in the build folder that includes its sources
# by their paths below the checkout, never absolute ones: the compiler cache
# hashes a unit's text, so units written alike in every clone and worktree
# share their hits. A unit is rewritten only when its list changes, so a new
# configure rebuilds nothing else. Names at file scope (in unnamed namespaces
# too) must be unique within a target. Compiled on their own: sources that
# include their own moc output, and test sources that open a fixture's
# namespace at file scope, whose directive would reach the sources after them
# in a unit, where another fixture's names then clash.
function(kel_unity_build target sources)
  if(NOT KEL_UNITY_BUILD)
    return()
  endif()
  set(batched "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR NOT IS_ABSOLUTE "${source}")
      continue()
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    if(relative MATCHES "^\\.\\.")
      continue()
    endif()
    file(STRINGS "${source}" alone REGEX "^#include \"[^\"]*\\.moc\"|^using namespace ")
    list(FILTER alone EXCLUDE REGEX "^using namespace (Vantor|nuvelo|std|testing)( *;| *//.*)$")
    if(NOT alone)
      list(APPEND batched "${relative}")
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(units "")
  set(content "")
  set(in_unit 0)
  set(index 0)
  foreach(relative IN LISTS batched)
    string(APPEND content "#include \"${relative}\"\n")
    set_source_files_properties("${PROJECT_SOURCE_DIR}/${relative}" TARGET_DIRECTORY ${target}
                                PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR in_unit "${in_unit} + 1")
    if(in_unit EQUAL KEL_UNITY_BATCH_SIZE)
      kel_write_if_changed("${folder}/unity_${index}.cpp" "${content}")
      list(APPEND units "${folder}/unity_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(content "")
      set(in_unit 0)
    endif()
  endforeach()
  if(in_unit GREATER 0)
    kel_write_if_changed("${folder}/unity_${index}.cpp" "${content}")
    list(APPEND units "${folder}/unity_${index}.cpp")
  endif()
  target_sources(${target} PRIVATE ${units})
  set_source_files_properties(${units} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOMOC ON)
  # A unit includes its sources, so GCC takes each for a header and warns
  # when a class there (a test of a fixture in an unnamed namespace) derives
  # from one of internal linkage, which in a source of its own it is not.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${units} TARGET_DIRECTORY ${target} PROPERTIES
                                COMPILE_OPTIONS "-Wno-subobject-linkage")
  endif()
endfunction()

function(kel_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# kel_add_tests(<target> DIR <folder> [EXCLUDE <subfolder>...] LINKS <targets>... [GUI]
#               [NULL_SINK <gtest pattern>])
#
# One test executable for every test source below <folder>, leaving out the
# sub-folders that have test executables of their own. Tests are listed
# when ctest runs (not at build time), so a build never runs test binaries.
# The tests that NULL_SINK matches need real audio: they are left out of the
# listed tests and run together as one test, <target>.null_sink, under
# tests/support/with-null-sink.sh. The tests that STORE matches talk to the
# loopback object store: they run together as one test, <target>.object_store,
# after the store's start (kel_use_object_store must be defined by then).
function(kel_add_tests target)
  cmake_parse_arguments(ARG "GUI" "DIR;NULL_SINK;XVFB;STORE" "EXCLUDE;LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${sub}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  kel_existing_targets(links ${ARG_LINKS})
  add_executable(${target} ${sources} "${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp")
  target_link_libraries(${target} PRIVATE ${links} kel_test_paths GTest::gtest GTest::gmock)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  if(ARG_GUI)
    target_link_libraries(${target} PRIVATE Qt5::Widgets)
    target_compile_definitions(${target} PRIVATE KEL_TEST_GUI=1)
  endif()
  kel_enable_automoc(${target} "${sources}")
  kel_unity_build(${target} "${sources}")
  set(excluded "")
  if(ARG_NULL_SINK)
    list(APPEND excluded "${ARG_NULL_SINK}")
    add_test(NAME ${target}.null_sink
             COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/with-null-sink.sh"
                     $<TARGET_FILE:${target}> "--gtest_filter=${ARG_NULL_SINK}")
    set_tests_properties(${target}.null_sink PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  # Suites that need a real X server (pointer positions, window grabs) run
  # as one test under a virtual display.
  if(ARG_XVFB)
    list(APPEND excluded "${ARG_XVFB}")
    add_test(NAME ${target}.xvfb
             COMMAND bash "${PROJECT_SOURCE_DIR}/tests/support/with-display.sh"
                     $<TARGET_FILE:${target}> "--gtest_filter=${ARG_XVFB}")
    set_tests_properties(${target}.xvfb PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
  if(ARG_STORE)
    list(APPEND excluded "${ARG_STORE}")
    add_test(NAME ${target}.object_store
             COMMAND $<TARGET_FILE:${target}> "--gtest_filter=${ARG_STORE}")
    set_tests_properties(${target}.object_store PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    kel_use_object_store(${target}.object_store)
  endif()
  set(filter "")
  if(excluded)
    list(JOIN excluded ":" joined)
    set(filter TEST_FILTER "-${joined}")
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${filter}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
