// The expectations of a MockMvc test on the response: status, view, model, content
// type and body, the body as text or as JSON paths of the result's fields.
#include <algorithm>

#include "language/java/ast/boxed_types.h"
#include "language/java/springboot/never_nil_objects.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/spring_tables.h"
#include "language/java/unittest/test_generator_controller.h"
#include "model/ast/annotation.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

// Ends in a dot so that callers can append a matcher's name, such as status, to get the full name
// of the static method to import.
constexpr const char* kMatchers = "org.springframework.test.web.servlet.result.MockMvcResultMatchers.";
/// Deep enough for any real result type, short of a hostile one.
constexpr int kMaxJSONDepth = 100;

// Matches just one level: a pointer straight to a named class. A generic instance behind the
// pointer is no TypeReference, so it gives false, and `name` is not called unless both casts
// succeed.
bool isPointerToReference(const m::Ref<m::Type>& t, const std::function<bool(const std::string&)>& name) {
  auto pointer = m::As<m::TypePointer>(t);
  auto reference = pointer ? m::As<m::TypeReference>(pointer->Type) : nullptr;
  return reference && name(reference->Name);
}

// Null for no result, several results or a missing one, which the predicates below all read as
// "no". The address points into the function's own list, so it is good as long as that list is
// left unchanged.
const m::Ref<m::Type>* singleResultType(const m::Function& f) {
  if (!f.Returns || f.Returns->size() != 1 || !(*f.Returns)[0]) return nullptr;
  return &(*f.Returns)[0]->Type;
}

bool isFunctionReturningString(const m::Function& f) {
  const auto* t = singleResultType(f);
  return t && isPointerToReference(*t, [](const std::string& n) { return n == "java/lang/String"; });
}
// A primitive stands in the model without a pointer around it, unlike String and the boxed types,
// so the result type is cast directly.
bool isFunctionReturningTypePrimitive(const m::Function& f) {
  const auto* t = singleResultType(f);
  return t && m::As<m::TypePrimitive>(*t);
}
bool isFunctionReturningBoxedType(const m::Function& f) {
  const auto* t = singleResultType(f);
  return t && isPointerToReference(*t, [](const std::string& n) { return JavaBoxedTypeToPrimitiveType().contains(n); });
}
// The second member of the pair is the "found" flag; which annotation matched does not matter
// here.
bool hasResponseBody(const m::Function& f) {
  return m::ContainsAnnotation(f.Annotations, springBootResponseBodyAnnotationFQNs()).second;
}

// Takes the chain over and gives back the longer one, so a caller must go on with the returned
// expression and not with the one it passed in.
Ref<Expression> expectation(Ref<Expression> chain, Ref<Expression> matcher) {
  return chainedOnNewLine(std::move(chain), "andExpect", {std::move(matcher)}, "\t");
}

/// The String the handler returned, or an error.
std::pair<std::string, Error> extractStringFromReturnArgument(const model::AnalyzeTest& test) {
  // The symbol and its function must be set, as they are read without a check. The declared type
  // is checked before the value, and the value must have the shape `&{class part, "text"}`; a
  // stub's call or a null ends in an error. Callers in this file take just the string, so to them
  // a failure looks like an empty text.
  const auto& f = *test.Symbol->Function;
  if (!f.Returns || f.Returns->empty()) return {"", NewInternalError(ErrIncorrectAmountOfReturnArguments, test.Symbol->Function)};
  const auto& type = (*f.Returns)[0]->Type;
  auto pointer = m::As<m::TypePointer>(type);
  if (!pointer) return {"", NewInternalError(ErrNotAPointer, type)};
  auto reference = m::As<m::TypeReference>(pointer->Type);
  if (!reference || reference->Name != "java/lang/String") return {"", NewInternalError(ErrNotATypeReference, type)};
  const auto* result = test.Test ? test.Test->Result.get() : nullptr;
  if (!result || !result->Data.ReturnArguments || result->Data.ReturnArguments->empty()) {
    return {"", NewInternalError(ErrUnexpectedNil, reflect::Any(test.Test))};
  }
  const auto& value = (*result->Data.ReturnArguments)[0];
  auto unary = m::As<m::ExpressionUnary>(value);
  if (!unary) return {"", NewInternalError(ErrNotAnExpression, value)};
  auto composite = m::As<m::LiteralComposite>(unary->X);
  if (!composite) return {"", NewInternalError(ErrNotALiteralComposite, unary->X)};
  // Exactly two entries: the class part first, then the field that holds the characters. Any other
  // count means the value was not built as a plain String.
  if (!composite->Values || composite->Values->size() != 2) return {"", NewInternalError(ErrUnexpectedValue, unary->X)};
  auto field = m::As<m::ExpressionFieldValue>((*composite->Values)[1]);
  if (!field) return {"", NewInternalError(ErrNotAnExpression, (*composite->Values)[1])};
  auto literal = m::As<m::Literal>(field->Value);
  if (!literal) return {"", NewInternalError(ErrNotALiteral, field->Value)};
  return {literal->Value, nullptr};
}

// Gives the step from a field to its first element. A pointer to a generic collection or an array
// gives "[0]", so a field `tags` is addressed as "$.tags[0]"; a map gives "['<key>']", which marks
// a key that is not known. A collection without type arguments is no generic instance and gets no
// step.
std::string jsonPathSuffixForType(const m::Ref<m::Type>& type) {
  if (m::As<m::TypeArray>(type)) return "[0]";
  auto pointer = m::As<m::TypePointer>(type);
  auto instance = pointer ? m::As<m::TypeGenericInstance>(pointer->Type) : nullptr;
  auto base = instance ? m::As<m::TypeReference>(instance->Type) : nullptr;
  if (base && springBootJSONCollectionFQNs().contains(base->Name)) return "[0]";
  if (base && springBootJSONMapCollectionFQNs().contains(base->Name)) return "['<key>']";
  return "";
}

// A value or a map key the path does not know (null `value`, a "<key>" member) gets no
// expectation: one with a placeholder fails on correct code.
Ref<Expression> jsonAssertionCallForField(Ref<Expression> chain, const std::string& member, Ref<Expression> value,
                                          const std::string& prefix, const std::string& suffix) {
  // With prefix "[0]", member "name" and no suffix the path is "$[0].name". With an empty member
  // it is "$[0]", the element itself, and the suffix is not used.
  std::string path = member.empty() ? "$" + prefix : "$" + prefix + "." + member + suffix;
  // The whole path is searched, since the placeholder can come from the prefix (a result that is a
  // map), from the member or from the suffix (a field that is a map).
  if (!value || path.find("<key>") != std::string::npos) return chain;
  return expectation(std::move(chain), callOf(callOf(nullptr, "jsonPath", {stringLiteral(path)}), "value", {std::move(value)}));
}

// The null value makes this return the very node it was given. jsonAssertionCall relies on that:
// it compares nodes to see whether an expectation was added.
Ref<Expression> jsonDefaultAssertionCall(Ref<Expression> chain) {
  return jsonAssertionCallForField(std::move(chain), "<key>", nullptr, "", "");
}

// Joins the steps with dots, array steps included: {"pets", "[0]", "name"} becomes
// "pets.[0].name", and an empty path becomes "".
std::string joined(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& p : path) {
    if (!out.empty()) out += ".";
    out += p;
  }
  return out;
}

// A model String or boxed value the path built (`&{class part, value}`): its class and
// its literal, each none where it is something else.
struct BoxedLiteral {
  // Null unless the argument is an address of a composite; then the other two are null as well.
  m::Ref<m::LiteralComposite> composite;
  // Null where the composite's type is not a plain class name, for instance a generic instance.
  m::Ref<m::TypeReference> type;
  // Null where the composite has another count of values than two, or its second value is no field
  // with a literal.
  m::Ref<m::Literal> literal;
};
// Each part is filled in on its own, so a caller must test the parts it needs: a composite of a
// known class can still come back without a literal.
BoxedLiteral boxedLiteral(const m::Ref<m::Expression>& argument) {
  BoxedLiteral out;
  auto address = m::As<m::ExpressionUnary>(argument);
  out.composite = address ? m::As<m::LiteralComposite>(address->X) : nullptr;
  if (!out.composite) return out;
  out.type = m::As<m::TypeReference>(out.composite->Type);
  auto field = out.composite->Values && out.composite->Values->size() == 2
                   ? m::As<m::ExpressionFieldValue>((*out.composite->Values)[1])
                   : nullptr;
  out.literal = field ? m::As<m::Literal>(field->Value) : nullptr;
  return out;
}

}  // namespace

// Takes the name of a constant, not a MIME string: "TEXT_PLAIN_VALUE" becomes
// `MediaType.TEXT_PLAIN_VALUE` and "HAL_JSON_VALUE" becomes `MediaTypes.HAL_JSON_VALUE`. The
// expression uses the simple class name, so the import added here has to go with it.
Ref<Expression> TestGeneratorSpringBootController::mediaTypeExpression(const std::string& mediaType) {
  // The constants that Spring HATEOAS declares in its own MediaTypes class. The set is built on
  // the first call and kept for the life of the process.
  static const NameSet* hypermedia = new NameSet(nameSet({"HAL_JSON_VALUE", "HAL_FORMS_JSON_VALUE", "VND_ERROR_JSON_VALUE",
                                                          "COLLECTION_JSON_VALUE", "HTTP_PROBLEM_DETAILS_JSON_VALUE",
                                                          "ALPS_JSON_VALUE", "UBER_JSON_VALUE"}));
  bool hal = hypermedia->contains(mediaType);
  springCommons.TestFileHandler->AddImport(hal ? "org.springframework.hateoas.MediaTypes" : "org.springframework.http.MediaType",
                                           false, false);
  auto access = MakeNode<FieldAccessExpr>();
  access->Scope = MakeNode<NameExpr>(MakeNode<SimpleName>(hal ? "MediaTypes" : "MediaType"));
  access->Name = MakeNode<SimpleName>(mediaType);
  return access;
}

// Distinguishes two outcomes: the bad request constant gives `isBadRequest()`, any other status
// gives `isOk()`.
Ref<Expression> TestGeneratorSpringBootController::statusAssertionCall(Ref<Expression> chain, int status) {
  springCommons.TestFileHandler->AddImport(std::string(kMatchers) + "status", true, false);
  const char* check = status == SpringBootControllerStatusCodeBadRequest ? "isBadRequest" : "isOk";
  return expectation(std::move(chain), callOf(callOf(nullptr, "status", {}), check, {}));
}

// Spring reads a String result as a view name unless the handler is marked as writing the response
// body; then the same String is the body.
bool TestGeneratorSpringBootController::rendersView(const m::Function& handler) {
  return !hasResponseBody(handler) && isFunctionReturningString(handler);
}

Ref<Expression> TestGeneratorSpringBootController::statusAndViewAssertionCalls(const model::AnalyzeTest& test,
                                                                               Ref<Expression> chain) {
  const auto& f = *test.Symbol->Function;
  auto* file = springCommons.TestFileHandler;
  // Without a view there is nothing to name, so the status is the whole expectation here and the
  // body is left to responseBodyAssertionCall.
  if (!rendersView(f)) return statusAssertionCall(std::move(chain), SpringBootControllerStatusCodeOk);
  std::string view = extractStringFromReturnArgument(test).first;
  file->AddImport(std::string(kMatchers) + "status", true, false);
  // A redirect answers 3xx with the target in Location; a forward is a 200 whose
  // target MockMvc records; neither renders a page. A target with URI template
  // variables or a relative one is expanded by Spring: only its status is known.
  for (const char* prefix : {"redirect:", "forward:"}) {
    // A view starts with at most one of the two prefixes, and the match returns from inside the
    // loop, so the plain view check below is reached just by names without a prefix.
    if (!view.starts_with(prefix)) continue;
    const bool redirect = std::string(prefix) == "redirect:";
    const std::string target = view.substr(std::string(prefix).size());
    chain = expectation(std::move(chain), callOf(callOf(nullptr, "status", {}), redirect ? "is3xxRedirection" : "isOk", {}));
    // "redirect:/owners/5" gives `is3xxRedirection()` and `redirectedUrl("/owners/5")`;
    // "forward:/login" gives `isOk()` and `forwardedUrl("/login")`. "redirect:/owners/{id}" and
    // "redirect:list" stop at the status.
    if (target.starts_with("/") && target.find('{') == std::string::npos) {
      const char* matcher = redirect ? "redirectedUrl" : "forwardedUrl";
      file->AddImport(std::string(kMatchers) + matcher, true, false);
      chain = expectation(std::move(chain), callOf(nullptr, matcher, {stringLiteral(target)}));
    }
    return chain;
  }
  chain = statusAssertionCall(std::move(chain), SpringBootControllerStatusCodeOk);
  file->AddImport(std::string(kMatchers) + "view", true, false);
  return expectation(std::move(chain), callOf(callOf(nullptr, "view", {}), "name", {stringLiteral(view)}));
}

// Replays the calls recorded on a mocked Model argument and expects the attributes whose name and
// final value are both literals. A call it cannot follow returns the chain untouched, which drops
// the attributes gathered so far too; that works because the chain is not extended before all
// calls have been read.
Ref<Expression> TestGeneratorSpringBootController::knownModelAttributeAssertionCalls(const model::AnalyzeTest& test,
                                                                                   Ref<Expression> chain) {
  const auto& f = *test.Symbol->Function;
  const auto* arguments = test.Test && test.Test->Data.Arguments ? &*test.Test->Data.Arguments : nullptr;
  if (!f.Parameters || !arguments) return chain;
  // A redirect drops the handler's model; a forward's target may change it.
  const std::string view = extractStringFromReturnArgument(test).first;
  if (view.starts_with("redirect:") || view.starts_with("forward:")) return chain;
  // The last plain value under each name, or none once something unknown went there.
  std::map<std::string, Ref<Expression>> known;
  auto& g = *TestGeneratorJUnit->Generator;
  // Parameters and arguments are paired by position, up to the end of the shorter list.
  for (std::size_t i = 0; i < f.Parameters->size() && i < arguments->size(); ++i) {
    m::Ref<m::Type> type = (*f.Parameters)[i]->Type;
    // A Model parameter may come as a pointer to the interface or as the interface itself; one
    // level is taken off so that both compare alike.
    if (auto pointer = m::As<m::TypePointer>(type)) type = pointer->Type;
    auto reference = m::As<m::TypeReference>(type);
    if (!reference || reference->Name != "org/springframework/ui/Model") continue;
    // The calls are recorded on the mock, so an argument of another kind has nothing to replay and
    // is passed over.
    auto mock = m::As<m::Mock>((*arguments)[i]);
    if (!mock || !mock->Calls) continue;
    for (const auto& call : *mock->Calls) {
      if (!call) continue;
      // Cuts the overload mark off at the '!' and keeps the last part of the path, so that
      // overloads of one method compare as equal names.
      const std::string method = m::FunctionName(call->MethodName.substr(0, call->MethodName.find('!')));
      // asMap's map is the model itself, open to any change.
      static const NameSet* reading = new NameSet(nameSet({"containsAttribute", "getAttribute"}));
      if (reading->contains(method)) continue;
      const std::size_t count = call->Arguments ? call->Arguments->size() : 0;
      // Another method, or `addAttribute` with one argument, may set names that cannot be read off
      // the call. Any known entry could then be stale, so no attribute is expected at all.
      if (method != "addAttribute" || count != 2) return chain;
      BoxedLiteral name = boxedLiteral((*call->Arguments)[0]);
      // An unknown name may be equal to one already seen and overwrite it, so this too gives up on
      // the whole model.
      if (!name.type || name.type->Name != "java/lang/String" || !name.literal) return chain;
      // Only a boxed plain value: an object's equals, a collection's content or a
      // value a stub returned are not what the path saw.
      Ref<Expression> expected;
      BoxedLiteral value = boxedLiteral((*call->Arguments)[1]);
      if (value.type && JavaBoxedTypeToPrimitiveType().contains(value.type->Name) && value.literal) {
        GeneratedValue v = g.Literal(nullptr, value.composite->Type, value.composite);
        if (!v.Err) expected = v.Expr;
      }
      // Stored even when null, because a later unknown value must displace an earlier known one.
      // After `addAttribute("n", 1)` and then `addAttribute("n", someObject)` the entry for "n" is
      // null and gets no expectation.
      known[name.literal->Value] = expected;
    }
  }
  bool imported = false;
  // The map is sorted by attribute name, so the expectations come out in the same order whatever
  // the order of the calls.
  for (const auto& [name, expected] : known) {
    if (!expected) continue;
    // Imported with the first expectation written, so a test without any known attribute gets no
    // unused import.
    if (!imported) springCommons.TestFileHandler->AddImport(std::string(kMatchers) + "model", true, false);
    imported = true;
    chain = expectation(std::move(chain), callOf(callOf(nullptr, "model", {}), "attribute", {stringLiteral(name), expected}));
  }
  return chain;
}

// Settles the media type first, then checks the body in the way that fits it. Without a media type
// the body is expected to be empty; a JSON type with an object behind it goes to
// jsonAssertionCall; what remains is compared as one string.
Ref<Expression> TestGeneratorSpringBootController::responseBodyAssertionCall(const model::AnalyzeTest& test,
                                                                             Ref<Expression> chain) {
  auto* file = springCommons.TestFileHandler;
  file->AddImport(std::string(kMatchers) + "content", true, false);
  const auto& f = *test.Symbol->Function;
  std::string mediaType, charset;
  const bool returnsString = isFunctionReturningString(f);
  auto mapping = findAnnotationRequestHandler(f);
  // A handler that names a view keeps an empty media type even if its mapping declares one. This
  // case must come first, or the declared type would win.
  if (!hasResponseBody(f) && returnsString) {
  } else if (mapping && mapping->Produces && !mapping->Produces->empty()) {
    // A mapping that declares several types is judged by the first one.
    mediaType = (*mapping->Produces)[0];
    // These two get the charset just when the handler returns a String; other results keep the
    // bare media type.
    if (returnsString && (mediaType == "TEXT_PLAIN_VALUE" || mediaType == "APPLICATION_PDF_VALUE")) charset = "UTF-8";
  } else if (!hasResponseBody(f)) {
  } else if (returnsString) {
    mediaType = "TEXT_PLAIN_VALUE";
    charset = "UTF-8";
  } else {
    mediaType = "APPLICATION_JSON_VALUE";
  }
  // Moves the captured chain into the result, so `chain` is spent after a call. It must be
  // assigned from the result before the lambda is used a second time, as is done for the content
  // type.
  auto contentOf = [&](const char* check, Ref<Expression> argument) {
    return expectation(std::move(chain), callOf(callOf(nullptr, "content", {}), check, {std::move(argument)}));
  };
  if (mediaType.empty()) return contentOf("string", stringLiteral(""));
  Ref<Expression> type = mediaTypeExpression(mediaType);
  // Written as a Java concatenation, for example `MediaType.TEXT_PLAIN_VALUE + "; charset=UTF-8"`.
  if (!charset.empty()) type = MakeNode<BinaryExpr>(type, stringLiteral("; charset=" + charset), BinaryExprOperator(BinaryExprOperatorPlus));
  chain = contentOf("contentType", type);
  // A primitive or boxed result is the whole JSON document and has no fields to address by path,
  // so it is compared as text further down.
  if (springBootJSONMediaTypes().contains(mediaType) && !isFunctionReturningTypePrimitive(f) && !isFunctionReturningBoxedType(f)) {
    return jsonAssertionCall(test, chain);
  }
  std::string text;
  if (mediaType == "TEXT_PLAIN_VALUE") {
    text = extractStringFromReturnArgument(test).first;
  } else if (mediaType == "APPLICATION_JSON_VALUE") {
    const auto* result = test.Test ? test.Test->Result.get() : nullptr;
    if (result && result->Data.ReturnArguments && !result->Data.ReturnArguments->empty()) {
      // Turns a single value such as an int 42 into the body text "42"; a value the helper does
      // not support leaves the text as it was.
      ValueText v = extractValueFromExpressionAsString((*result->Data.ReturnArguments)[0]);
      if (v.Supported) text = v.Text;
    }
  }
  return contentOf("string", stringLiteral(text));
}

// Finds the class behind the declared result type and lets jsonAssertionCallForFields address its
// fields. A type that cannot be resolved is reported through addProblem and does not stop the
// test: it is written without JSON paths.
Ref<Expression> TestGeneratorSpringBootController::jsonAssertionCall(const model::AnalyzeTest& test, Ref<Expression> chain) {
  const auto& f = *test.Symbol->Function;
  if (!f.Returns || f.Returns->empty()) return chain;
  auto expectations = [&](Ref<Expression> chain) -> Ref<Expression> {
    StructAndPrefix resolved = resolveReturnTypeForJSONPath((*f.Returns)[0]->Type, 0);
    if (resolved.Err) {
      addProblem(resolved.Err);
      return jsonDefaultAssertionCall(std::move(chain));
    }
    if (resolved.Struct) {
      // Inherited fields are included because they are serialized into the same JSON object as the
      // class's own.
      auto [fields, err] = m::FieldsIncludingInheritedFields(*TestGeneratorJUnit->Generator->Scope, resolved.Struct);
      if (err) {
        addProblem(err);
        return jsonDefaultAssertionCall(std::move(chain));
      }
      return jsonAssertionCallForFields(test, std::move(chain), fields, resolved.Prefix);
    }
    // A prefix without a class means a container of plain values: a list of String resolves to
    // "[0]" and no struct. The value is not known, so null is passed and the chain stays as it is.
    if (!resolved.Prefix.empty()) return jsonAssertionCallForField(std::move(chain), "", nullptr, resolved.Prefix, "");
    return jsonDefaultAssertionCall(std::move(chain));
  };
  // Kept as a second reference before the move. The comparison below is by node, so it works as
  // long as the helpers return their input node whenever they add nothing.
  Ref<Expression> before = chain;
  Ref<Expression> out = expectations(std::move(chain));
  // Only a value the path knows gets a JSON path expectation, and its import.
  if (out != before) springCommons.TestFileHandler->AddImport(std::string(kMatchers) + "jsonPath", true, false);
  return out;
}

// Peels containers off the type until a class is left and collects the path to it. For a wrapper
// around a list of Owner, the wrapper adds nothing, the list adds "[0]" and Owner is resolved,
// giving {Owner, "[0]"}. On an error the struct and the prefix mean nothing, so `Err` must be
// tested first.
TestGeneratorSpringBootController::StructAndPrefix TestGeneratorSpringBootController::resolveReturnTypeForJSONPath(
    const m::Ref<m::Type>& type, int depth) {
  // Bounds the recursion, so a type nested too deeply ends in an error and not in a stack
  // overflow.
  if (depth > kMaxJSONDepth) return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
  // The outer step goes in front of what the inner type gave: a list of arrays becomes "[0][0]", a
  // map of lists "['<key>'][0]".
  auto prefixed = [](StructAndPrefix r, const std::string& prefix) {
    r.Prefix = prefix + r.Prefix;
    return r;
  };
  if (auto array = m::As<m::TypeArray>(type)) return prefixed(resolveReturnTypeForJSONPath(array->Type, depth + 1), "[0]");
  if (auto instance = m::As<m::TypeGenericInstance>(type)) {
    if (!instance->TypeArguments || instance->TypeArguments->empty()) {
      return {nullptr, "", NewInternalError(ErrMissingTypeParameters, type)};
    }
    const auto& arguments = *instance->TypeArguments;
    auto base = m::As<m::TypeNamed>(instance->Type);
    std::string name = base ? base->TypeName() : "";
    if (springBootJSONCollectionFQNs().contains(name)) {
      if (arguments.size() != 1) return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
      auto r = resolveReturnTypeForJSONPath(arguments[0], depth + 1);
      return r.Err ? r : prefixed(r, "[0]");
    }
    // A wrapper does not show in the JSON, so its argument is resolved without adding a step.
    if (springBootJSONReturnWrapperFQNs().contains(name)) {
      if (arguments.size() != 1) return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
      return resolveReturnTypeForJSONPath(arguments[0], depth + 1);
    }
    if (springBootJSONMapCollectionFQNs().contains(name)) {
      if (arguments.size() != 2) return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
      // JSON object keys are strings, so a map with another key class is refused as unsupported.
      // The placeholder step then keeps paths through the map from becoming expectations.
      auto [key, err] = m::ResolveStruct(*TestGeneratorJUnit->Generator->Scope, arguments[0]);
      if (err) return {nullptr, "", err};
      if (!key || key->Name != "java/lang/String") return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
      auto r = resolveReturnTypeForJSONPath(arguments[1], depth + 1);
      return r.Err ? r : prefixed(r, "['<key>']");
    }
    return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
  }
  if (auto pointer = m::As<m::TypePointer>(type)) return resolveReturnTypeForJSONPath(pointer->Type, depth + 1);
  if (auto reference = m::As<m::TypeReference>(type)) {
    // Types of java.lang serialize to plain values without fields. The empty result carries no
    // error, so the caller writes no path and reports no problem.
    if (m::PathToSymbol(reference->Name) == "java/lang") return {};
    auto [cls, err] = m::ResolveStruct(*TestGeneratorJUnit->Generator->Scope, type);
    return {cls, "", err};
  }
  return {nullptr, "", NewInternalError(ErrUnsupportedType, type)};
}

// Works in one of two ways: from the declared fields where the result is a call, an array or
// generic, or else from the returned object, whose literals give both the paths and the values.
// `prefix` leads from the root to the object.
Ref<Expression> TestGeneratorSpringBootController::jsonAssertionCallForFields(const model::AnalyzeTest& test,
                                                                              Ref<Expression> chain,
                                                                              const std::vector<m::Ref<m::Variable>>& fields,
                                                                              const std::string& prefix) {
  const auto& f = *test.Symbol->Function;
  const auto& resultType = (*f.Returns)[0]->Type;
  const auto* result = test.Test ? test.Test->Result.get() : nullptr;
  const auto* returned = result && result->Data.ReturnArguments ? &*result->Data.ReturnArguments : nullptr;
  auto pointer = m::As<m::TypePointer>(resultType);
  // The first part catches a result that is itself a call, so no object literal is there to read.
  // The others catch containers, whose elements are not laid out like the resolved class.
  bool fallback = (returned && !returned->empty() && m::As<m::Call>((*returned)[0])) || m::As<m::TypeArray>(resultType) ||
                  m::As<m::TypeGenericInstance>(resultType) || (pointer && m::As<m::TypeGenericInstance>(pointer->Type));
  if (fallback) {
    for (const auto& field : fields) {
      if (!field || field->Name.starts_with("@")) continue;
      // The value is null, so the helper returns the chain it was given for each of these fields.
      chain = jsonAssertionCallForField(std::move(chain), field->Name, nullptr, prefix,
                                        jsonPathSuffixForType(field->Type));
    }
    return chain;
  }
  if (!returned || returned->size() != 1) return chain;
  std::map<std::string, Ref<Expression>> values;
  // Starts with an empty path at the object itself. The map sorts by path, which keeps the written
  // order stable: an owner with name "Ann" and a nested address with zip 7 gives "address.zip",
  // then "name".
  jsonPathValuesForPOJOFields({}, values, (*returned)[0], 0);
  for (auto& [path, value] : values) chain = jsonAssertionCallForField(std::move(chain), path, value, prefix, "");
  return chain;
}

// Walks the returned object and records each value it reaches under its dotted path. Null in the
// map means that the path exists but its value cannot be written, and such an entry gets no
// expectation. Running past the depth limit ends that branch without an error.
void TestGeneratorSpringBootController::jsonPathValuesForPOJOFields(const std::vector<std::string>& path,
                                                                    std::map<std::string, Ref<Expression>>& values,
                                                                    const m::Ref<m::Expression>& value, int depth) {
  if (!value || depth > kMaxJSONDepth) return;
  auto& g = *TestGeneratorJUnit->Generator;
  // The `&` is not part of the JSON, so it is taken off without adding a step to the path.
  if (auto unary = m::As<m::ExpressionUnary>(value)) return jsonPathValuesForPOJOFields(path, values, unary->X, depth + 1);
  if (auto literal = m::As<m::Literal>(value)) {
    GeneratedValue v = g.Literal(nullptr, literal->Type, literal);
    values[joined(path)] = v.Err ? nullptr : v.Expr;
    return;
  }
  if (auto field = m::As<m::ExpressionFieldValue>(value)) {
    // Entries whose name starts with "@" are not taken for JSON members, and nothing below them is
    // visited.
    if (field->Field.starts_with("@")) return;
    // Each branch gets its own copy of the path, so siblings do not see each other's steps.
    std::vector<std::string> next = path;
    next.push_back(field->Field);
    return jsonPathValuesForPOJOFields(next, values, field->Value, depth + 1);
  }
  auto composite = m::As<m::LiteralComposite>(value);
  if (!composite) return;
  if (m::As<m::TypeArray>(composite->Type)) {
    if (!composite->Values) return;
    for (std::size_t i = 0; i < composite->Values->size(); ++i) {
      std::vector<std::string> next = path;
      // Each element is a step of its own: a field `tags` with two literals gives "tags.[0]" and
      // "tags.[1]".
      next.push_back("[" + std::to_string(i) + "]");
      jsonPathValuesForPOJOFields(next, values, (*composite->Values)[i], depth + 1);
    }
    return;
  }
  // The values of such an object are its fields, and each one adds its own name when visited, so
  // the path is handed on unchanged.
  if (isTypePOJO(composite->Type) || isTypeJavaBean(composite->Type)) {
    if (!composite->Values) return;
    for (const auto& v : *composite->Values) jsonPathValuesForPOJOFields(path, values, v, depth + 1);
    return;
  }
  auto reference = m::As<m::TypeReference>(composite->Type);
  Ref<Expression> expected;
  // Of the remaining classes, a boxed value can be written as a Java literal. The others keep a
  // null expectation, so they are recorded but not asserted.
  if (reference && JavaBoxedTypeToPrimitiveType().contains(reference->Name)) {
    GeneratedValue v = g.Literal(nullptr, composite->Type, composite);
    if (!v.Err) expected = v.Expr;
  }
  values[joined(path) + jsonPathSuffixForType(composite->Type)] = expected;
}

// A failed lookup is reported, and the answer that came with it is still used, so one bad type
// does not stop the walk.
bool TestGeneratorSpringBootController::isTypePOJO(const m::Ref<m::Type>& type) {
  auto [pojo, err] = springboot::isTypePOJO(*TestGeneratorJUnit->Generator->Scope, type);
  if (err) addProblem(err);
  return pojo;
}

bool TestGeneratorSpringBootController::isTypeJavaBean(const m::Ref<m::Type>& type) {
  auto [bean, err] = springboot::isTypeJavaBean(*TestGeneratorJUnit->Generator->Scope, type);
  if (err) addProblem(err);
  return bean;
}

}  // namespace kelvatrix::language::java::unittest
