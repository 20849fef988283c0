# sk_string_table(target file...)
# Compiles each resource file (format in string_table.h: string tables,
# version resources, menus, accelerators, dialogs, bitmaps) into tables of
# `target`, which LoadString, LoadMenu, FindResource and the rest then find
# under the target's module handle.
function(sk_string_table target)
  foreach(rc IN LISTS ARGN)
    get_filename_component(abs ${rc} ABSOLUTE)
    get_filename_component(name ${rc} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_strings.cpp)
    # The files that bitmap, icon and cursor lines name are compiled in too.
    get_filename_component(dir ${abs} DIRECTORY)
    file(STRINGS ${abs} file_lines REGEX "^[ \t]*(bitmap|icon|cursor)[ \t]")
    set(files "")
    foreach(l IN LISTS file_lines)
      if(l MATCHES "\"([^\"]+)\"")
        list(APPEND files ${dir}/${CMAKE_MATCH_1})
      endif()
    endforeach()
    add_custom_command(OUTPUT ${out}
      COMMAND sk_rcgen ${abs} ${out}
      DEPENDS sk_rcgen ${abs} ${files}
      COMMENT "String table ${rc}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_link_libraries(${target} PRIVATE sk_win)
endfunction()
