# The desktop program: the page built with Vite, compiled into an asset
# table, and the GTK/WebKitGTK shell around it.

pkg_check_modules(DESKTOP REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 libbrotlidec)
pkg_check_modules(BROTLI_ENC REQUIRED IMPORTED_TARGET libbrotlienc)
find_program(NPM npm REQUIRED)

# The page.
file(GLOB_RECURSE UI_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/ui/src/*.ts ${CMAKE_SOURCE_DIR}/ui/src/*.tsx ${CMAKE_SOURCE_DIR}/ui/src/*.css
  ${CMAKE_SOURCE_DIR}/ui/src/assets/* ${CMAKE_SOURCE_DIR}/ui/scripts/*.mjs)
list(FILTER UI_SOURCES EXCLUDE REGEX "/generated/")
set(UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/ui-dist.stamp
  COMMAND ${NPM} run --silent build -- --outDir ${UI_DIST} --logLevel warn
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/ui-dist.stamp
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui
  DEPENDS ${UI_SOURCES} ${CMAKE_SOURCE_DIR}/ui/index.html ${CMAKE_SOURCE_DIR}/ui/vite.config.ts
          ${CMAKE_SOURCE_DIR}/ui/package-lock.json
  COMMENT "Building the page")

add_executable(embed_files ${CMAKE_SOURCE_DIR}/tools/embed_files.cpp)
target_link_libraries(embed_files PRIVATE PkgConfig::BROTLI_ENC)

add_custom_command(
  OUTPUT ${GENERATED_DIR}/page_assets.cpp
  COMMAND embed_files ${GENERATED_DIR}/page_assets.cpp kPageAssets ${UI_DIST} --brotli
  DEPENDS ${CMAKE_BINARY_DIR}/ui-dist.stamp embed_files
  COMMENT "Compiling the page into the program")
add_custom_command(
  OUTPUT ${GENERATED_DIR}/window_icons.cpp
  COMMAND embed_files ${GENERATED_DIR}/window_icons.cpp kWindowIcons ${CMAKE_SOURCE_DIR}/icons --only .png
  DEPENDS embed_files ${CMAKE_SOURCE_DIR}/icons/32x32.png ${CMAKE_SOURCE_DIR}/icons/128x128.png
          ${CMAKE_SOURCE_DIR}/icons/128x128@2x.png)

# Texts compiled in as they stand: the bridge's start-up script and the
# permission list.
function(embed_text source symbol header)
  file(READ ${source} content)
  file(WRITE ${header}.tmp "#pragma once\n// Generated from ${source}; do not edit.\ninline constexpr const char* ${symbol} = R\"embedded(${content})embedded\";\n")
  configure_file(${header}.tmp ${header} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
embed_text(${CMAKE_SOURCE_DIR}/src/shell/page_bridge.js kPageBridgeJs ${GENERATED_DIR}/page_bridge_js.h)
embed_text(${CMAKE_SOURCE_DIR}/config/permissions.json kPermissionsJson ${GENERATED_DIR}/permissions_json.h)

file(GLOB SHELL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/*.cpp)
add_library(velloquine_shell STATIC ${SHELL_SOURCES} ${CMAKE_SOURCE_DIR}/src/app/run_app.cpp
            ${GENERATED_DIR}/page_assets.cpp ${GENERATED_DIR}/window_icons.cpp)
target_include_directories(velloquine_shell PUBLIC ${CMAKE_SOURCE_DIR}/src/shell ${CMAKE_SOURCE_DIR}/src/app)
target_link_libraries(velloquine_shell PUBLIC velloquine_core PkgConfig::DESKTOP)
# GTK's and GLib's headers use GNU extensions that -Wpedantic reports.
target_compile_options(velloquine_shell PRIVATE -Wno-pedantic)

# The end-to-end build's hooks (WebDriver's automation, the calls
# "test|…", the frame log), which it attaches to the shell at start: linked
# into velloquine-e2e alone, so that the program holds none of them.
file(GLOB TEST_HOOK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/shell/test_hooks/*.cpp)
add_library(velloquine_test_hooks STATIC ${TEST_HOOK_SOURCES})
target_include_directories(velloquine_test_hooks PUBLIC ${CMAKE_SOURCE_DIR}/src/shell/test_hooks)
target_link_libraries(velloquine_test_hooks PUBLIC velloquine_shell)
target_compile_options(velloquine_test_hooks PRIVATE -Wno-pedantic)

add_executable(velloquine ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(velloquine PRIVATE velloquine_shell)
add_executable(velloquine-e2e ${CMAKE_SOURCE_DIR}/src/app/main_e2e.cpp)
target_link_libraries(velloquine-e2e PRIVATE velloquine_test_hooks)

# `cmake --install <build> --prefix <folder>`: the program, its launcher
# entry and its icons in the hicolor theme's sizes. The 256-pixel picture
# serves both as the 256 × 256 icon and as the 128 × 128 one at twice the
# pixel density.
install(TARGETS velloquine RUNTIME DESTINATION bin)
install(CODE "set(velloquine_desktop_template \"${CMAKE_SOURCE_DIR}/config/velloquine.desktop.in\")
set(velloquine_desktop_staged \"${CMAKE_BINARY_DIR}/install/velloquine.desktop\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
foreach(icon "32x32;32x32.png" "128x128;128x128.png" "128x128@2;128x128@2x.png" "256x256;128x128@2x.png")
  list(GET icon 0 size)
  list(GET icon 1 file)
  install(FILES ${CMAKE_SOURCE_DIR}/icons/${file} DESTINATION share/icons/hicolor/${size}/apps RENAME velloquine.png)
endforeach()

# The end-to-end tests drive velloquine-e2e through WebKitWebDriver under
# their own Xvfb display.
find_program(NODE node REQUIRED)
if(BUILD_TESTING)
  add_test(NAME ui COMMAND ${NPM} test --silent -- --passWithNoTests WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/ui)
  add_test(NAME install COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                                -DWORK_DIR=${CMAKE_BINARY_DIR}/install-check -P ${CMAKE_SOURCE_DIR}/cmake/check_install.cmake)
  add_test(NAME test-hooks-only-in-e2e
           COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:velloquine> -DE2E_PROGRAM=$<TARGET_FILE:velloquine-e2e>
                   -DNM=${CMAKE_NM} -P ${CMAKE_SOURCE_DIR}/cmake/check_test_hooks.cmake)
  set_tests_properties(install test-hooks-only-in-e2e PROPERTIES LABELS native)
  # The page's tests keep every core busy: they run with nothing beside them.
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  set_tests_properties(ui PROPERTIES LABELS page PROCESSORS ${cores})
  # One test per end-to-end file and drawing mode: e2e-<file> draws on the
  # CPU, as the program does on a machine without a graphics device;
  # e2e-<file>-compositing with accelerated compositing, as it does with one
  # (the end-to-end build is told which). Each file has a display of its own,
  # so files run side by side; each asks for two processors (the program,
  # its web process and the display), so `ctest -j8` runs four at once, which
  # keeps the web engine's watchdog and the tests' waits clear of a starved
  # processor. The test runner's time limit holds for a whole file, not for
  # each of its tests: a file that stops making progress fails on its own
  # after 25 minutes, named, and the other files still run. The longest
  # files take four minutes on a quiet machine and more than ten with every
  # core busy, so the limit is kept well above that and below CTest's.
  file(GLOB E2E_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/e2e/*.test.mjs)
  foreach(file ${E2E_FILES})
    get_filename_component(name ${file} NAME)
    string(REPLACE ".test.mjs" "" name ${name})
    foreach(mode cpu compositing)
      set(test e2e-${name})
      set(env "VELLOQUINE_BUILD=${CMAKE_BINARY_DIR};DISPLAY=")
      if(mode STREQUAL compositing)
        set(test e2e-${name}-compositing)
        list(APPEND env "VELLOQUINE_E2E_COMPOSITING=on")
      endif()
      add_test(NAME ${test} COMMAND ${NODE} --test --test-timeout=1500000 ${file})
      set_tests_properties(${test} PROPERTIES LABELS "e2e;${mode}" PROCESSORS 2 TIMEOUT 1800 ENVIRONMENT "${env}")
    endforeach()
  endforeach()
  # The longest files start first on a fresh build (later runs order the
  # tests by the times CTest kept).
  set_tests_properties(e2e-closing e2e-closing-compositing PROPERTIES COST 1000)
  # What the end-to-end tests drag files from, as a file manager offers them.
  add_executable(file-drag ${CMAKE_SOURCE_DIR}/e2e/tools/file_drag.cpp)
  target_link_libraries(file-drag PRIVATE PkgConfig::DESKTOP)
  target_compile_options(file-drag PRIVATE -Wno-pedantic)
endif()

# Start-up benchmark: the program and a minimal web view window, each
# reporting when its page has loaded.
if(VELLOQUINE_BENCH)
  add_executable(velloquine-startup-probe ${CMAKE_SOURCE_DIR}/bench/startup/probe_main.cpp)
  target_link_libraries(velloquine-startup-probe PRIVATE velloquine_shell)
  add_executable(minimal-webview ${CMAKE_SOURCE_DIR}/bench/startup/minimal_webview.cpp
                 ${CMAKE_SOURCE_DIR}/bench/startup/load_report.cpp)
  target_include_directories(minimal-webview PRIVATE ${CMAKE_SOURCE_DIR}/bench/startup)
  target_link_libraries(minimal-webview PRIVATE PkgConfig::DESKTOP)
  target_compile_options(minimal-webview PRIVATE -Wno-pedantic)
  target_sources(velloquine-startup-probe PRIVATE ${CMAKE_SOURCE_DIR}/bench/startup/load_report.cpp)
  target_include_directories(velloquine-startup-probe PRIVATE ${CMAKE_SOURCE_DIR}/bench/startup)
  target_compile_options(velloquine-startup-probe PRIVATE -Wno-pedantic)
  set_target_properties(velloquine-startup-probe minimal-webview PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()

# Development helper: a PNG of a page as WebKitGTK draws it (the look
# previews of tools/preview_look.sh).
add_executable(page-snapshot ${CMAKE_SOURCE_DIR}/tools/page_snapshot.cpp)
target_link_libraries(page-snapshot PRIVATE PkgConfig::DESKTOP)
target_compile_options(page-snapshot PRIVATE -Wno-pedantic)
