# The layout rule, checked at every configure: the shared records include
# nothing above them, nothing under platform/ includes a deliverable's
# headers, and no deliverable includes another deliverable's headers (the
# DOS tools share the DOS support library, which is theirs by design).
# A header is known by its file name, as the include paths find it.

set(sk_deliverables provider lpr ndi dos/lib dos/mount dos/print dos/tools mapi
    news/support news/reader stats)

# file name -> owning deliverable, for every deliverable header
set(sk_owned_names "")
foreach(d IN LISTS sk_deliverables)
  file(GLOB_RECURSE hs ${CMAKE_SOURCE_DIR}/${d}/*.h)
  foreach(h IN LISTS hs)
    get_filename_component(n ${h} NAME)
    list(APPEND sk_owned_names ${n})
    string(MAKE_C_IDENTIFIER ${n} key)
    set(sk_owner_${key} ${d})
  endforeach()
endforeach()

# Headers that the shared layers themselves provide win over a deliverable
# header of the same name.
file(GLOB_RECURSE sk_shared_headers ${CMAKE_SOURCE_DIR}/records/*.h ${CMAKE_SOURCE_DIR}/platform/*.h
     ${CMAKE_SOURCE_DIR}/tests/servers/*.h)
set(sk_shared_names "")
foreach(h IN LISTS sk_shared_headers)
  get_filename_component(n ${h} NAME)
  list(APPEND sk_shared_names ${n})
endforeach()

function(sk_check_includes folder allowed)
  file(GLOB_RECURSE srcs ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(src IN LISTS srcs)
    file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" inc "${line}")
      get_filename_component(n ${inc} NAME)
      if(n IN_LIST sk_shared_names)
        continue()
      endif()
      if(NOT n IN_LIST sk_owned_names)
        continue()
      endif()
      string(MAKE_C_IDENTIFIER ${n} key)
      set(owner ${sk_owner_${key}})
      if(NOT owner IN_LIST allowed)
        file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
        message(FATAL_ERROR "Layout: ${rel} includes \"${inc}\" of ${owner}/, "
                            "which ${folder}/ may not reach")
      endif()
    endforeach()
  endforeach()
endfunction()

sk_check_includes(records "")
sk_check_includes(platform "")
foreach(d IN LISTS sk_deliverables)
  set(allowed ${d})
  if(d MATCHES "^dos/")
    list(APPEND allowed dos/lib)
  endif()
  sk_check_includes(${d} "${allowed}")
endforeach()
