# Build settings of the update procedure.
#
# YBC_PUBLISHER_KEY: the Ed25519 public key update packages and installers must be signed
# with, as PEM text ("-----BEGIN PUBLIC KEY-----" ...) or the raw key as 64 hexadecimal digits.
# It is compiled into the framework. Empty: no package verifies, so no update is installed.
set(YBC_PUBLISHER_KEY "" CACHE STRING "Update publisher's Ed25519 public key (PEM or 64 hex digits)")
# YBC_UPDATE_SERVER: the update server's address, without a trailing "/"; the program asks it
# for "/update/update.conf". Plain http:// works too, for a local server. Empty (the default):
# the program checks for no update unless the environment names a server.
set(YBC_UPDATE_SERVER "" CACHE STRING "Update server address (empty: no update check)")
# Build trees configured before kept the former placeholder default in their cache.
if(YBC_UPDATE_SERVER STREQUAL "https://update.chengshi.example")
  set(YBC_UPDATE_SERVER "" CACHE STRING "Update server address (empty: no update check)" FORCE)
endif()

string(STRIP "${YBC_PUBLISHER_KEY}" _ybc_key)
if(NOT _ybc_key STREQUAL "" AND NOT _ybc_key MATCHES "^-----BEGIN PUBLIC KEY-----" AND NOT _ybc_key MATCHES "^[0-9A-Fa-f]+$")
  message(FATAL_ERROR "YBC_PUBLISHER_KEY must be a PEM public key or 64 hexadecimal digits")
endif()
if(_ybc_key MATCHES "^[0-9A-Fa-f]+$")
  string(LENGTH "${_ybc_key}" _ybc_key_length)
  if(NOT _ybc_key_length EQUAL 64)
    message(FATAL_ERROR "YBC_PUBLISHER_KEY in hexadecimal must have 64 digits, got ${_ybc_key_length}")
  endif()
endif()
if(_ybc_key STREQUAL "")
  message(STATUS "YBC_PUBLISHER_KEY is empty: this build installs no updates")
endif()

# ybc_write_publisher_key(<file.h> <key text>): a header defining kYBCPublisherKeyText.
function(ybc_write_publisher_key file key)
  file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated from the build's publisher key setting.\n#pragma once\ninline constexpr char kYBCPublisherKeyText[] = R\"ybckey(${key})ybckey\";\n" @ONLY)
endfunction()

set(YBC_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
ybc_write_publisher_key(${YBC_GENERATED_DIR}/ybc_publisher_key.h "${_ybc_key}")
file(CONFIGURE OUTPUT ${YBC_GENERATED_DIR}/settings/ybc_update_settings.h
  CONTENT "// Generated from the build's update settings.\n#pragma once\n#define YBC_UPDATE_SERVER \"${YBC_UPDATE_SERVER}\"\n#define YBC_UPDATE_INDEX_PATH \"/update/update.conf\"\n" @ONLY)

target_include_directories(ybc_update PRIVATE ${YBC_GENERATED_DIR})
# The program's update address: target_link_libraries(<program> PRIVATE ybc_update_settings).
add_library(ybc_update_settings INTERFACE)
target_include_directories(ybc_update_settings INTERFACE ${YBC_GENERATED_DIR}/settings)
