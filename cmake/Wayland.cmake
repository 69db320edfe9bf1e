# Wayland client and server libraries and the protocol code that wayland-scanner generates
# from the XML Debian's packages ship (wayland-protocols, plasma-wayland-protocols).
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols>=1.27)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
find_package(PlasmaWaylandProtocols REQUIRED)

set(YBC_EXT_IDLE_NOTIFY_XML ${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml)
set(YBC_KDE_IDLE_XML ${PLASMA_WAYLAND_PROTOCOLS_DIR}/idle.xml)

# ybc_wayland_protocols(<target> client|server <name>=<xml> ...): a static library with the
# generated code of each protocol and its header <name>-<side>-protocol.h.
function(ybc_wayland_protocols target side)
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(_sources)
  foreach(_pair ${ARGN})
    string(REPLACE "=" ";" _pair "${_pair}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _xml)
    add_custom_command(OUTPUT ${_dir}/${_name}-${side}-protocol.h ${_dir}/${_name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
      COMMAND ${WAYLAND_SCANNER} ${side}-header ${_xml} ${_dir}/${_name}-${side}-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${_xml} ${_dir}/${_name}-protocol.c
      DEPENDS ${_xml} VERBATIM)
    list(APPEND _sources ${_dir}/${_name}-${side}-protocol.h ${_dir}/${_name}-protocol.c)
  endforeach()
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${_dir})
  if(side STREQUAL "client")
    target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_CLIENT)
  else()
    target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND_SERVER)
  endif()
endfunction()
