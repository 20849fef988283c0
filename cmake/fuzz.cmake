# Fuzz targets: every parser of outside input has one, a <name>_fuzz.cpp
# beside the parser that defines
#
#   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
#
# (and, when it needs a set-up once per process, LLVMFuzzerInitialize), and
# a seed corpus in the tree: <folder>/fuzz/<name>/, a few small files.
#
# With SK_FUZZ (the fuzz preset: clang's libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer) each target is a fuzzer,
# build/fuzz/fuzzers/<target>, that explores from its seeds (scripts/fuzz).
# Without it the same file is linked with a small replay main, and the
# corpus replays as an ordinary CTest test labelled "unit", so every CI run
# (the sanitizer build) covers every input the fuzzers ever kept.

option(SK_FUZZ "Build the fuzz targets as libFuzzer fuzzers (clang)" OFF)
if(SK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SK_FUZZ needs clang (cmake --preset fuzz)")
  endif()
  # Everything is built with the fuzzer's coverage hooks, so that the
  # libraries under test guide the search, not only the targets' own files.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
set(SK_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/fuzz_replay_main.cpp)
if(NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

# sk_fuzz_target(name SOURCES ... [LIBS ...] [CORPUS dir])
# One fuzz target named `name` (unique in the tree: by custom the folder's
# path with '_', then the file's name); CORPUS defaults to fuzz/<name without
# that prefix and the trailing _fuzz> in the calling folder. The CTest test
# carries the target's name.
function(sk_fuzz_target name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_CORPUS)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix ${rel})
    string(REGEX REPLACE "_fuzz$" "" short ${name})
    string(REGEX REPLACE "^${prefix}_" "" short ${short})
    set(A_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${short})
  endif()
  if(NOT IS_DIRECTORY ${A_CORPUS})
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus at ${A_CORPUS}")
  endif()
  if(SK_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    # The seeds as a libFuzzer run that only replays them.
    set(command $<TARGET_FILE:${name}> -runs=0 ${A_CORPUS})
    add_dependencies(fuzzers ${name})
  else()
    add_executable(${name} ${A_SOURCES} ${SK_FUZZ_REPLAY_MAIN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(command $<TARGET_FILE:${name}> ${A_CORPUS})
  endif()
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 300)
  # scripts/fuzz finds a target's seeds here.
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${name} ${A_CORPUS}\n")
endfunction()

# sk_folder_fuzz_targets([LIBS ...])
# Every <name>_fuzz.cpp of the calling folder becomes the target
# <folder path with '_'>_<name>_fuzz, linked with LIBS, its seeds in
# fuzz/<name>/.
function(sk_folder_fuzz_targets)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  foreach(src IN LISTS sources)
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" short ${base})
    sk_fuzz_target(${prefix}_${base} SOURCES ${src} LIBS ${A_LIBS}
                   CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${short})
  endforeach()
endfunction()
