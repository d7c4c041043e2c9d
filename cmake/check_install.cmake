cmake_minimum_required(VERSION 3.25)

# Installs the build into a fresh prefix whose path holds a space and
# checks what lands there: exactly the program, its launcher entry and
# its icons, each icon as large as its hicolor folder says, and an entry
# that desktop-file-validate accepts and whose Exec names the installed
# program. Run as `cmake -DBUILD_DIR=… -DWORK_DIR=… -P check_install.cmake`.

set(prefix "${WORK_DIR}/installed program")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

set(failures "")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_VARIABLE install_output ERROR_VARIABLE install_output)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${install_output}")
endif()

# Exactly these files, no more.
set(icons 32x32 128x128 128x128@2 256x256)
set(expected bin/velloquine share/applications/velloquine.desktop)
foreach(folder IN LISTS icons)
  list(APPEND expected share/icons/hicolor/${folder}/apps/velloquine.png)
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
list(SORT found)
list(SORT expected)
if(NOT ("${found}" STREQUAL "${expected}"))
  string(REPLACE ";" ", " found "${found}")
  string(REPLACE ";" ", " expected "${expected}")
  string(APPEND failures "\n  installed files: ${found} (expected ${expected})")
endif()

# The program: an executable ELF file.
execute_process(COMMAND test -x "${prefix}/bin/velloquine" RESULT_VARIABLE not_executable)
if(NOT (not_executable EQUAL 0))
  string(APPEND failures "\n  bin/velloquine is not executable")
endif()
if(EXISTS "${prefix}/bin/velloquine")
  file(READ "${prefix}/bin/velloquine" magic LIMIT 4 HEX)
  if(NOT (magic STREQUAL "7f454c46"))
    string(APPEND failures "\n  bin/velloquine is not a program")
  endif()
endif()

# Each icon a PNG as large as its folder: "128x128@2" holds 256 × 256.
foreach(folder IN LISTS icons)
  set(icon "${prefix}/share/icons/hicolor/${folder}/apps/velloquine.png")
  if(NOT EXISTS "${icon}")
    continue()
  endif()
  string(REGEX MATCH "^([0-9]+)x([0-9]+)(@([0-9]+))?$" _ "${folder}")
  set(scale 1)
  if(CMAKE_MATCH_4)
    set(scale ${CMAKE_MATCH_4})
  endif()
  math(EXPR want_width "${CMAKE_MATCH_1} * ${scale}")
  math(EXPR want_height "${CMAKE_MATCH_2} * ${scale}")
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT (signature STREQUAL "89504e470d0a1a0a"))
    string(APPEND failures "\n  ${folder}: not a PNG")
  endif()
  if(NOT (width EQUAL want_width AND height EQUAL want_height))
    string(APPEND failures "\n  ${folder}: ${width} × ${height} pixels, expected ${want_width} × ${want_height}")
  endif()
endforeach()

# The launcher entry.
set(entry_file "${prefix}/share/applications/velloquine.desktop")
if(EXISTS "${entry_file}")
  file(STRINGS "${entry_file}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z]+)=(.*)$")
      set(entry_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  foreach(wanted "Type=Application" "Name=VELLOQUINE" "Icon=velloquine" "Categories=Office;WordProcessor;")
    string(FIND "${wanted}" "=" equals)
    string(SUBSTRING "${wanted}" 0 ${equals} key)
    math(EXPR after "${equals} + 1")
    string(SUBSTRING "${wanted}" ${after} -1 value)
    if(NOT ("${entry_${key}}" STREQUAL "${value}"))
      string(APPEND failures "\n  ${key} is '${entry_${key}}', expected '${value}'")
    endif()
  endforeach()
  # The program reads no arguments: no field code such as %f or %u. The
  # prefix holds a space, so the path stands in double quotes.
  if(NOT ("${entry_Exec}" STREQUAL "\"${prefix}/bin/velloquine\""))
    string(APPEND failures "\n  Exec is '${entry_Exec}', expected the installed program \"${prefix}/bin/velloquine\"")
  endif()
  if(entry_Exec MATCHES "%")
    string(APPEND failures "\n  Exec passes arguments: '${entry_Exec}'")
  endif()

  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(NOT DESKTOP_FILE_VALIDATE)
    message(FATAL_ERROR "desktop-file-validate is missing (Debian package desktop-file-utils; tools/setup.sh installs it)")
  endif()
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${entry_file}"
                  RESULT_VARIABLE invalid OUTPUT_VARIABLE complaints ERROR_VARIABLE complaints)
  if(NOT (invalid EQUAL 0 AND "${complaints}" STREQUAL ""))
    string(APPEND failures "\n  desktop-file-validate: ${complaints}")
  endif()
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
if(failures)
  message(FATAL_ERROR "The installed program is not as it should be:${failures}")
endif()
