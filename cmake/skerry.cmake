# Build helpers shared by every folder.

# Where tests and stand-ins find the build's programs, libraries and sources.
set(SK_BIN_DIR ${CMAKE_BINARY_DIR}/bin)
set(SK_LIB_DIR ${CMAKE_BINARY_DIR}/lib)
add_compile_definitions(
  SK_BIN_DIR="${SK_BIN_DIR}"
  SK_LIB_DIR="${SK_LIB_DIR}"
  SK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# sk_dll(name SOURCES ... [LIBS ...])
# A deliverable or stand-in that is a DLL on the PC: a shared library named
# exactly <name>.so, no "lib" prefix.
function(sk_dll name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# sk_program(name SOURCES ... [LIBS ...])
function(sk_program name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# sk_test(name SOURCES ... [LIBS ...] [LABELS unit|peer|slow ...] [LOCKS ...]
#         [DEPENDS target ...])
# One GoogleTest program; each test case becomes a CTest test carrying the
# labels and resource locks. LOCKS serialises tests that share a machine-wide
# resource (rpcbind registrations, a fixed port). DEPENDS names programs the
# test runs, so they are built first.
function(sk_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;LOCKS;DEPENDS" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  # Test programs stay out of bin/, which holds the suite's own programs.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  set(props LABELS "${A_LABELS}" TIMEOUT 300)
  if(A_LOCKS)
    list(APPEND props RESOURCE_LOCK "${A_LOCKS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${props})
endfunction()

# sk_folder_tests([LIBS ...] [DEPENDS ...])
# Every <name>_test.cpp of the calling folder becomes a test program of its
# own: <name>_peer_test.cpp is labelled "peer" and holds the "rpcbind" lock
# (it talks to a real or test server), <name>_slow_test.cpp is labelled
# "slow", the rest "unit". Folders that need more say so with sk_test.
# Every <name>_fuzz.cpp becomes a fuzz target (sk_folder_fuzz_targets).
function(sk_folder_tests)
  cmake_parse_arguments(A "" "" "LIBS;DEPENDS" ${ARGN})
  sk_folder_fuzz_targets(LIBS ${A_LIBS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix ${rel})
    set(locks "")
    if(base MATCHES "_peer_test$")
      set(labels peer)
      set(locks rpcbind)
    elseif(base MATCHES "_slow_test$")
      set(labels slow)
    else()
      set(labels unit)
    endif()
    sk_test(${prefix}_${base} SOURCES ${src} LIBS ${A_LIBS} LABELS ${labels}
            LOCKS ${locks} DEPENDS ${A_DEPENDS})
  endforeach()
endfunction()

# Sources of a folder that belong to no library: its tests and fuzz targets.
set(SK_NOT_LIBRARY_SOURCES "_(test|fuzz)\\.cpp$")

# sk_glob_library(target SHARED|STATIC [LIBS ...] [TEST_LIBS ...])
# A library made of every .cpp of the calling folder but its tests and fuzz
# targets, so that several people can add files to one folder without
# touching its build.
# Its folder is its public include directory; its tests link it.
function(sk_glob_library target kind)
  cmake_parse_arguments(A "" "" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "${SK_NOT_LIBRARY_SOURCES}")
  if(NOT sources)
    # A folder whose first files are still being written builds as empty.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "// no sources yet\n")
  endif()
  add_library(${target} ${kind} ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${target} PUBLIC ${A_LIBS})
  endif()
  sk_folder_tests(LIBS ${target} ${A_TEST_LIBS})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)

# sk_win16_program(target NAME name SOURCES ... [LIBS ...])
# A 16-bit Windows program of the suite: the module <name>.so in lib/ with
# an exported extern "C" WinMain and SK_MODULE_BITS(16) in its sources,
# started as a task by `win16 <name>` (or by another task).
function(sk_win16_program target)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  sk_dll(${target} SOURCES ${A_SOURCES} LIBS sk_win ${A_LIBS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${A_NAME})
endfunction()
