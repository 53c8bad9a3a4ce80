#pragma once
// `AnalyzeContext`: what every analysis step receives: the workspace, the active
// filter, the notifier and the feature flags.

#include <memory>
#include <string>

#include "model/filter.h"
#include "model/notification/notifier.h"
#include "model/workspace.h"
#include "reflect/type.h"

namespace kelvatrix::model {

/// Switches of the program's behaviour, set once at start-up.
struct FeatureFlags {
  bool CheckForUpdates = false;
  bool DisableFeedbackMessage = false;
  bool DisableDebugLogging = false;
  bool HideInternalDebugInformation = false;
  bool HideSensitiveInformation = false;
  bool SendTelemetry = false;

  /// JSON leaves out every flag that is false.
  static const reflect::Type* ReflectType();
};

/// The context of an analysis step.
struct AnalyzeContext {
  std::shared_ptr<model::Workspace> Workspace;
  /// Absent is no filter.
  std::shared_ptr<model::Filter> Filter;
  std::shared_ptr<notification::Notifier> Notifier;
  model::FeatureFlags FeatureFlags;

  /// A context whose workspace has its own list of layers over the same layers;
  /// filter, notifier and flags are shared.
  AnalyzeContext Clone() const;
  /// A context whose workspace views this one's store for one language; an empty
  /// language is a programming error.
  AnalyzeContext ForLanguage(const std::string& language) const;
};

}  // namespace kelvatrix::model
