#pragma once
// Registration of the service records with the binary record encoding, so that they
// also travel inside values of unspecified type.

namespace kelvatrix::service_api::cmd::kelvatrix_api::model {

/// Registers every record version; later calls do nothing.
void Register();

}  // namespace kelvatrix::service_api::cmd::kelvatrix_api::model
