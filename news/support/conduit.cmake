# CONDUIT, the WinSock wrapper: one source built twice, conduit.so (the
# waiting build) and conduitasync.so (the asynchronous build, compiled with
# CONDUIT_ASYNC=1), both 16-bit modules named CONDUIT with the same seven
# exports and string table.

# The rules that need no network, written for both builds at once (they
# take the build as an argument), and their unit tests.
add_library(sk_conduit_rules STATIC conduit_port.cpp conduit_results.cpp conduit_events.cpp)
target_include_directories(sk_conduit_rules PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sk_conduit_rules PUBLIC sk_records sk_winsock)
set_target_properties(sk_conduit_rules PROPERTIES CXX_VISIBILITY_PRESET hidden)
sk_test(news_support_conduit_rules_test SOURCES conduit_rules_test.cpp LIBS sk_conduit_rules)
sk_fuzz_target(news_support_conduit_port_fuzz SOURCES conduit_port_fuzz.cpp LIBS sk_conduit_rules
               CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/conduit_port)

set(conduit_common_sources
  conduit_list.cpp conduit_box.cpp conduit_connect.cpp conduit_calls.cpp conduit_close.cpp conduit_dll.cpp)

# sk_conduit_build(name ASYNC 0|1 SOURCES ...): one build, lib/<name>.so.
# Both are loaded into one process by the tests, so each keeps its symbols
# to itself; its callers find the calls through its export table.
function(sk_conduit_build name)
  cmake_parse_arguments(A "" "ASYNC" "SOURCES" ${ARGN})
  sk_dll(${name} SOURCES ${conduit_common_sources} ${A_SOURCES} LIBS sk_conduit_rules sk_winsock sk_win)
  target_compile_definitions(${name} PRIVATE CONDUIT_ASYNC=${A_ASYNC})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  sk_string_table(${name} conduit.rc ${name}_version.rc)
endfunction()

sk_conduit_build(conduit ASYNC 0 SOURCES conduit_wait_io.cpp)
sk_conduit_build(conduitasync ASYNC 1 SOURCES conduit_async_io.cpp conduit_window.cpp)

# The tests' 16-bit task that runs a test's code (testdata/conduit_jobs.h).
add_library(sk_conduit_jobs SHARED testdata/conduit_jobs.cpp)
target_include_directories(sk_conduit_jobs PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/testdata)
target_link_libraries(sk_conduit_jobs PUBLIC sk_win)
sk_win16_program(sk_conduit_task NAME conduittask SOURCES testdata/conduit_task.cpp LIBS sk_conduit_jobs)

# Both builds from one table, against the line peer.
foreach(kind peer slow)
  sk_test(news_support_conduit_${kind}_test SOURCES conduit_${kind}_test.cpp
          LIBS sk_conduit_jobs sk_test_servers sk_records sk_winsock sk_win sk_machine
          LABELS ${kind} DEPENDS conduit conduitasync sk_conduit_task line-peer)
  target_include_directories(news_support_conduit_${kind}_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()
