# ybc_qt_tool_command(<variable>): the command prefix that runs a Qt program of ours during the
# build (skin renderer, film drawer, preview sheets). It runs offscreen with a private runtime
# folder, as Qt wants one. Under the sanitizer presets the tool is instrumented like the rest of
# the build, but what it finds in Qt's uninstrumented code is not the build's concern: leaks
# and thread reports do not fail the build (the tests run the same code with the checks on).
function(ybc_qt_tool_command variable)
  set(_runtime ${CMAKE_CURRENT_BINARY_DIR}/runtime)
  file(MAKE_DIRECTORY ${_runtime})
  file(CHMOD ${_runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${variable} ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${_runtime}
      ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0 PARENT_SCOPE)
endfunction()
