/*
 * Lists the feature flags for the encoder and makes new contexts from old ones: the context is
 * copied member by member and then given a workspace of its own. Filter and notifier remain the
 * same shared objects, while the flags become separate values.
 */
#include "model/analyze_context.h"

#include "model/errors/panic.h"
#include "reflect/record.h"

namespace kelvatrix::model {

const reflect::Type* FeatureFlags::ReflectType() {
  static const reflect::Type* t =
      reflect::RecordBuilder<FeatureFlags>("model", "FeatureFlags")
          .Field<&FeatureFlags::CheckForUpdates>("CheckForUpdates", {.omitEmpty = true})
          .Field<&FeatureFlags::DisableFeedbackMessage>("DisableFeedbackMessage", {.omitEmpty = true})
          .Field<&FeatureFlags::DisableDebugLogging>("DisableDebugLogging", {.omitEmpty = true})
          .Field<&FeatureFlags::HideInternalDebugInformation>("HideInternalDebugInformation", {.omitEmpty = true})
          .Field<&FeatureFlags::HideSensitiveInformation>("HideSensitiveInformation", {.omitEmpty = true})
          .Field<&FeatureFlags::SendTelemetry>("SendTelemetry", {.omitEmpty = true})
          .Build();
  return t;
}

AnalyzeContext AnalyzeContext::Clone() const {
  AnalyzeContext c = *this;
  // Without this step both contexts would point to one workspace; an absent workspace stays
  // absent.
  if (Workspace) c.Workspace = std::make_shared<model::Workspace>(Workspace->Clone());
  return c;
}

AnalyzeContext AnalyzeContext::ForLanguage(const std::string& language) const {
  // Checked first, so an empty language panics even when there is no workspace.
  if (language.empty()) PanicWith("configuration store cannot be created for unknown language");
  AnalyzeContext c = *this;
  if (Workspace) c.Workspace = std::make_shared<model::Workspace>(Workspace->ForLanguage(language));
  return c;
}

}  // namespace kelvatrix::model
