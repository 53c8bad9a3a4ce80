#pragma once
// What a declaration handler pushed, undone on every way out in a fixed order: the
// type-parameter list, the scope level, the type-stack entry, and last the check
// that the scope has the levels it had at entry (a leak is recorded and dropped).

#include "language/java/symbol/transpiler.h"
#include "model/ast/scope.h"

namespace kelvatrix::language::java::symbol {

class HandlerExit {
 public:
  HandlerExit(Transpiler& t, reflect::Any handledNode)
      : t_(t), handledNode_(std::move(handledNode)), level_(t.Scope().CurrentScopeLevel()) {}
  ~HandlerExit() {
    if (typeParametersPushed_ && t_.T().HasTypeParameters()) t_.T().PopTypeParameters();
    if (scopeLevelPushed_ && t_.Scope().CurrentScopeLevel() > level_) t_.Scope().Pop();
    if (typePushed_ && !t_.TypeStack.empty()) t_.popType();
    mast::EnsureScopeLevel(t_.Scope(), level_, handledNode_, true);
  }
  HandlerExit(const HandlerExit&) = delete;
  HandlerExit& operator=(const HandlerExit&) = delete;

  /// Pushes the type; its error ("unsupported cyclic type dependency") pushes nothing.
  Error PushType(const mast::Ref<mast::Declaration>& typ) {
    Error err = t_.pushType(typ);
    typePushed_ = err == nullptr;
    return err;
  }
  void PushScopeLevel() {
    t_.Scope().Push();
    scopeLevelPushed_ = true;
  }
  void PushTypeParameters(std::vector<mast::Ref<mast::TypeGenericParameter>> parameters) {
    t_.T().PushTypeParameters(std::move(parameters));
    typeParametersPushed_ = true;
  }
  /// Pops the type-parameter list before the way out.
  void PopTypeParameters() {
    if (typeParametersPushed_) t_.T().PopTypeParameters();
    typeParametersPushed_ = false;
  }

 private:
  Transpiler& t_;
  reflect::Any handledNode_;
  int64_t level_;
  bool typeParametersPushed_ = false;
  bool scopeLevelPushed_ = false;
  bool typePushed_ = false;
};

}  // namespace kelvatrix::language::java::symbol
