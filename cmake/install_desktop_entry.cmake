# Installs the launcher entry, run by `cmake --install`: the template with
# Exec naming the installed program by its full path, so the launcher
# starts it whatever the prefix (on the search path or not). Expects
# velloquine_desktop_template and velloquine_desktop_staged to be set.

get_filename_component(program "${CMAKE_INSTALL_PREFIX}/bin/velloquine" ABSOLUTE)
if(program MATCHES "[\r\n]")
  message(FATAL_ERROR "A launcher entry cannot name a program whose path holds a line break: ${program}")
endif()
# A path with a reserved character goes in double quotes, with ", `, $ and
# \ escaped by a backslash; then the value's own escaping doubles every
# backslash, and a literal % is written %%.
if(program MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" VELLOQUINE_EXEC "${program}")

configure_file("${velloquine_desktop_template}" "${velloquine_desktop_staged}" @ONLY)
file(INSTALL "${velloquine_desktop_staged}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
