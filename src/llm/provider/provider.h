#pragma once
// Providers of language models and the registry filled while the program starts.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "llm/model/model.h"
#include "task/context.h"

namespace kelvatrix::llm::provider {

struct ModelsResult {
  std::map<std::string, std::shared_ptr<model::Model>> Models;
  Error Err;
};

class Provider {
 public:
  virtual ~Provider() = default;
  /// An error when the provider cannot be used.
  virtual Error Available() const = 0;
  virtual std::string ID() const = 0;
  /// The provider's models by identifier; a listing over the network ends with `ctx`.
  virtual ModelsResult Models(const task::Context& ctx) = 0;
};

struct QueryResult {
  std::string Reply;
  Error Err;
};

/// Answers a prompt with a model's reply.
class QueryProvider {
 public:
  virtual ~QueryProvider() = default;
  virtual QueryResult Query(const task::Context& ctx, std::string_view modelID, std::string_view prompt) = 0;
};

/// A provider that needs an access token.
class InjectToken {
 public:
  virtual ~InjectToken() = default;
  virtual void SetToken(std::string token) = 0;
};

/// The registry by provider ID.
const std::map<std::string, std::shared_ptr<Provider>>& Providers();
/// Files the provider under its ID; a second provider with the same ID is a
/// programming error (crash).
void Register(std::shared_ptr<Provider> provider);

}  // namespace kelvatrix::llm::provider
