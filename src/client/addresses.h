#pragma once
// The addresses of the outside services. Each is a build setting with no default, so
// that a default build reaches no service; end-to-end tests point the program at
// servers of their own through variables the entry reads before it cleans up the
// environment.

#include <string>

namespace kelvatrix::client {

/// The API service (telemetry, error reports); empty: no telemetry client is made.
std::string APIServiceURL();
void SetAPIServiceURL(std::string url);

/// The OpenRouter API; empty: the provider is not available.
std::string OpenRouterURL();
void SetOpenRouterURL(std::string url);

/// Takes the addresses from `KELVATRIX_API_URL` and `KELVATRIX_OPENROUTER_URL` when
/// they are set.
void ReadAddressOverrides();

}  // namespace kelvatrix::client
