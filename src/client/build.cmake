# The addresses of the outside services are build settings with no default: a
# default build sends nothing. Only addresses.cpp sees them.
set(KELVATRIX_API_URL "" CACHE STRING "Base URL of the API service (telemetry, error reports); empty: none")
set(KELVATRIX_OPENROUTER_URL "" CACHE STRING "Base URL of the OpenRouter API; empty: none")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/addresses.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "KELVATRIX_API_URL=\"${KELVATRIX_API_URL}\"" "KELVATRIX_OPENROUTER_URL=\"${KELVATRIX_OPENROUTER_URL}\"")
