cmake_minimum_required(VERSION 3.25)

# Checks that the program holds none of the end-to-end build's hooks (the
# calls "test|…", the frame log, the answered dialogs, WebDriver's
# automation) and that the end-to-end build holds every one of them, so that
# the check cannot pass by finding nothing anywhere. Run as
#   cmake -DPROGRAM=… -DE2E_PROGRAM=… -DNM=… -P check_test_hooks.cmake

# Texts that only the hooks' code holds.
set(hook_texts
  "test|choose_menu" "test|answer_next_dialog" "test|frame_log" "test|screen_pixels"
  "window.__VELLOQUINE_E2E__" "is-controlled-by-automation" "automation-started"
  "webkit_web_context_set_automation_allowed")
# Functions of the hooks, by the last part of the name `nm -C` gives them.
set(hook_symbols attach_test_hooks answer_test_call test_hooks start_frame_log take_frame_log log_damage
                 make_driven_view)

set(failures "")

# What of the hooks `file` holds, in `found`.
function(hooks_in file found)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is not built")
  endif()
  set(held "")
  file(STRINGS "${file}" texts REGEX "test\\||__VELLOQUINE_E2E__|automation")
  foreach(text IN LISTS hook_texts)
    foreach(line IN LISTS texts)
      string(FIND "${line}" "${text}" at)
      if(NOT at EQUAL -1)
        list(APPEND held "text ${text}")
        break()
      endif()
    endforeach()
  endforeach()
  execute_process(COMMAND "${NM}" -C "${file}" RESULT_VARIABLE listed OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "nm could not list ${file}: ${nm_error}")
  endif()
  # A program without its symbols would hold no hook's name either way.
  string(FIND "${symbols}" "velloquine::run_app" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "nm names no function of the program in ${file} (stripped?)")
  endif()
  foreach(symbol IN LISTS hook_symbols)
    string(REGEX MATCH "::${symbol}[[(]" at "${symbols}")
    if(at)
      list(APPEND held "function ${symbol}")
    endif()
  endforeach()
  set(${found} "${held}" PARENT_SCOPE)
endfunction()

hooks_in("${PROGRAM}" in_program)
foreach(hook IN LISTS in_program)
  string(APPEND failures "\n  the program holds the ${hook}")
endforeach()

hooks_in("${E2E_PROGRAM}" in_e2e)
foreach(text IN LISTS hook_texts)
  if(NOT "text ${text}" IN_LIST in_e2e)
    string(APPEND failures "\n  the end-to-end build lacks the text ${text}")
  endif()
endforeach()
foreach(symbol IN LISTS hook_symbols)
  if(NOT "function ${symbol}" IN_LIST in_e2e)
    string(APPEND failures "\n  the end-to-end build lacks the function ${symbol}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "test hooks in the wrong program:${failures}")
endif()
