# Reads the build settings file (env/*.json) chosen at configure time and
# turns it into a generated header. Nothing secret is written in the sources.
set(NORVANE_ENV "${CMAKE_SOURCE_DIR}/env/local.json" CACHE FILEPATH "Build settings file")
if(NOT EXISTS "${NORVANE_ENV}")
  message(FATAL_ERROR "Build settings file not found: ${NORVANE_ENV}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${NORVANE_ENV}")
file(READ "${NORVANE_ENV}" _norvane_env_json)

# _norvane_setting(<var> <key> [<default>]): the value of the key; a key
# without a default must be in the file.
function(_norvane_setting var key)
  string(JSON _value ERROR_VARIABLE _err GET "${_norvane_env_json}" "${key}")
  if(_err AND ARGC GREATER 2)
    set(_value "${ARGV2}")
  elseif(_err)
    message(FATAL_ERROR "Build settings file ${NORVANE_ENV} lacks \"${key}\"")
  endif()
  set(${var} "${_value}" PARENT_SCOPE)
endfunction()

_norvane_setting(NORVANE_ENVIRONMENT environment)
_norvane_setting(NORVANE_VERSION version)
_norvane_setting(NORVANE_API_ENDPOINTS api_endpoints)
_norvane_setting(NORVANE_TOUCH_ENDPOINT touch_endpoint)
_norvane_setting(NORVANE_CONNECTION_CONFIG_URL connection_config_url)
_norvane_setting(NORVANE_ENDPOINT_STORE_KEY endpoint_store_key)
_norvane_setting(NORVANE_LEGAL_BASE_URL legal_base_url)
_norvane_setting(NORVANE_STORE_LISTING_URL store_listing_url)
_norvane_setting(NORVANE_BOOTSTRAP_PASS_PHRASE bootstrap_pass_phrase)
_norvane_setting(NORVANE_BOOTSTRAP_SALT bootstrap_salt)
_norvane_setting(NORVANE_BOOTSTRAP_IV bootstrap_iv)
_norvane_setting(NORVANE_ALLOW_PLAIN_HTTP allow_plain_http)
_norvane_setting(NORVANE_DNS_PROBE_SERVER dns_probe_server)
_norvane_setting(NORVANE_DNS_PROBE_PORT dns_probe_port)
# The longest any one backend request may take, however steadily it trickles.
_norvane_setting(NORVANE_REQUEST_DEADLINE_SECONDS request_deadline_seconds 60)
if(NOT NORVANE_REQUEST_DEADLINE_SECONDS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "request_deadline_seconds in ${NORVANE_ENV} must be a positive whole number")
endif()
if(NORVANE_ALLOW_PLAIN_HTTP)
  set(NORVANE_ALLOW_PLAIN_HTTP_CXX true)
else()
  set(NORVANE_ALLOW_PLAIN_HTTP_CXX false)
endif()

set(NORVANE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated_include")
configure_file("${CMAKE_SOURCE_DIR}/cmake/build_settings.h.in"
               "${NORVANE_GENERATED_DIR}/build_settings.h" @ONLY)
