# sk_string_table(target file...)
# Compiles each string resource file (format in string_table.h) into a table
# of `target`, which LoadString then finds under the target's module handle.
function(sk_string_table target)
  foreach(rc IN LISTS ARGN)
    get_filename_component(abs ${rc} ABSOLUTE)
    get_filename_component(name ${rc} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}_strings.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND sk_rcgen ${abs} ${out}
      DEPENDS sk_rcgen ${abs}
      COMMENT "String table ${rc}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_link_libraries(${target} PRIVATE sk_win)
endfunction()
