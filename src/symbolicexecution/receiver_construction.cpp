#include "symbolicexecution/receiver_construction.h"

#include <optional>
#include <string>
#include <vector>

#include "model/ast/getter_setter_analyzer.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "symbolicexecution/engine_nodes.h"

namespace kelvatrix::symbolicexecution {

namespace {

constexpr const char* kThrowable = "java/lang/Throwable";
constexpr const char* kObject = "java/lang/Object";

// A class with no parent but Object: its fields are all its own.
bool OnlyObjectAbove(ast::Scope& scope, const ast::TypeStruct& cls) {
  if (!cls.Inherits) return true;
  for (const auto& parent : *cls.Inherits) {
    auto [super, err] = ast::ResolveStruct(scope, parent);
    if (err || !super || super->Name != kObject) return false;
  }
  return true;
}

// The field of `fields` that the call assigns straight from `parameter`, or none.
ast::Ref<ast::Variable> FieldOf(const ast::SetterCall& call, const ast::Variable& parameter,
                                const std::vector<ast::Ref<ast::Variable>>& fields) {
  for (const auto& [field, value] : *call.MemberToValue) {
    if (value.Kind != ast::MemberValueKindParameter || value.Evaluate || !value.Parameter ||
        value.Parameter->Name != parameter.Name) {
      continue;
    }
    auto identifier = ast::As<ast::Identifier>(value.Value);
    if (!identifier || identifier->Name != parameter.Name) continue;
    for (const auto& own : fields) {
      if (own.raw() == field.raw()) return own;
    }
  }
  return nullptr;
}

struct Choice {
  ast::Ref<ast::Function> constructor;
  std::vector<ast::Ref<ast::Expression>> arguments;
};

// The constructor a test builds the receiver with, when each of its parameters goes
// straight into a field: of those, the one that sets the most fields, as the test
// writer chooses.
std::optional<Choice> ChooseConstructor(const ast::GetterSetterAnalysisOfStruct& analysis,
                                        const std::vector<ast::Ref<ast::Variable>>& fields, const std::string& receiver) {
  std::optional<Choice> best;
  for (const auto& call : analysis.AnalyzedMethods) {
    const auto& f = call.Function;
    if (!f || !f->Modifier.IsConstructor() || f->Modifier.IsVisibilityPrivate() || !call.MemberToValue) continue;
    if (ast::FunctionName(ast::SplitMangledName(f->Name).first) == "@@constructor") continue;
    if (!f->Parameters || f->Parameters->empty()) continue;
    Choice candidate{f, {}};
    for (const auto& parameter : *f->Parameters) {
      auto field = parameter ? FieldOf(call, *parameter, fields) : nullptr;
      if (!field) {
        candidate.arguments.clear();
        break;
      }
      candidate.arguments.push_back(
          ast::MakeNode<ast::ExpressionSelect>(ast::MakeNode<ast::Identifier>(receiver), field->Name));
    }
    if (candidate.arguments.size() != f->Parameters->size()) continue;
    if (!best || candidate.arguments.size() > best->arguments.size() ||
        (candidate.arguments.size() == best->arguments.size() && f->Compare(best->constructor.raw()) > 0)) {
      best = std::move(candidate);
    }
  }
  return best;
}

}  // namespace

std::pair<ast::Ref<ast::Statement>, Error> ReceiverConstructionCheck(ast::Scope& scope, const ast::Function& function) {
  if (!function.Receiver || function.Modifier.IsStatic() || function.Modifier.IsConstructor()) return {};
  auto [throwable, terr] = scope.GetType(kThrowable);
  if (terr || !throwable) return {};
  auto [cls, cerr] = ast::ResolveStruct(scope, function.Receiver->Type);
  // A receiver of no class (a Go type, an unresolvable one) has no constructor to ask.
  if (cerr || !cls) return {};
  if (cls->IsInterface() || cls->Modifier.IsAbstract() || (cls->TypeParameters && !cls->TypeParameters->empty()) ||
      !OnlyObjectAbove(scope, *cls)) {
    return {};
  }
  ast::GetterSetterAnalyzer analyzer(scope);
  auto [analysis, aerr] = analyzer.AnalyzeTypeStruct(cls);
  if (aerr) return {nullptr, aerr};
  auto fields = cls->Fields(scope);
  if (!fields) return {};
  const std::string receiver = function.Receiver->Name.empty() ? "@R" : function.Receiver->Name;
  auto chosen = ChooseConstructor(*analysis, *fields, receiver);
  if (!chosen) return {};

  auto call = ast::MakeNode<ast::Call>(ast::MakeNode<ast::Identifier>(chosen->constructor->Name), std::nullopt,
                                       std::move(chosen->arguments));
  auto refused = ast::MakeNode<Callback>();
  refused->EndsPath = true;
  auto clause = ast::MakeNode<ast::Catch>();
  clause->Types = std::vector<ast::Ref<ast::Type>>{
      ast::MakeNode<ast::TypePointer>(ast::MakeNode<ast::TypeReference>(std::string(kThrowable)))};
  clause->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{refused});
  // The method's own body takes the receiver as not null too.
  auto receiverNotNull = ast::MakeNode<ast::ExpressionUnary>(std::string("never_nil"), ast::MakeNode<ast::Identifier>(receiver));
  auto check = ast::MakeNode<ast::Try>();
  check->Body = ast::MakeNode<ast::StatementBlock>(std::vector<ast::Ref<ast::Statement>>{receiverNotNull, call});
  check->Catch = std::vector<ast::Ref<ast::Catch>>{clause};
  return {check, nullptr};
}

}  // namespace kelvatrix::symbolicexecution
