/*
 * Decides which parameters of a Spring class's method may be assumed non-null and turns each into
 * a never_nil statement on the parameter's name. Control enters at NeverNilObjects, which sorts
 * the method into one of three kinds: configurer callback, binder initializer or request handler.
 * The first two accept every pointer parameter, while a handler's parameters are judged one by
 * one, first by annotation and then by the shape of their class. The shape checks resolve classes
 * through the scope, and a failed lookup there ends the whole request with an error and no
 * statements.
 */
#include "language/java/springboot/never_nil_objects.h"

#include <cctype>
#include <set>
#include <string>

#include "language/java/ast/boxed_types.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_resolve.h"

namespace kelvatrix::language::java::springboot {

namespace {

namespace m = model::ast;

const std::set<std::string>& springBootControllerAnnotationFQNs() {
  // Built on the first call and never freed, so the returned reference stays valid until the
  // process ends. Names are full slash-separated paths, which is why a bare "RestController" does
  // not match.
  static const auto* set = new std::set<std::string>{"org/springframework/stereotype/Controller",
                                                     "org/springframework/web/bind/annotation/RestController"};
  return *set;
}

/// What a failed resolution of a class means to the caller.
enum class ResolveFailure { IsError, IsNo };

/// The class behind a type; a failed resolution is an error or plainly no class, as
/// the caller's policy says.
std::pair<m::Ref<m::TypeStruct>, Error> resolveClass(m::Scope& scope, const m::Ref<m::Type>& typ, ResolveFailure policy) {
  auto [cls, err] = m::ResolveStruct(scope, typ);
  // Under IsNo the error is swallowed and the caller sees a null class, so such callers must test
  // the class and not the error.
  if (err && policy == ResolveFailure::IsNo) return {nullptr, nullptr};
  return {cls, err};
}

/// The class of a parameter type that may be a plain data class: a reference (or a
/// pointer to one) that names no boxed type, no String and nothing of Spring's.
std::pair<m::Ref<m::TypeStruct>, Error> dataClassCandidate(m::Scope& scope, const m::Ref<m::Type>& typ) {
  // The pointer is stripped first, so a/Foo and a pointer to it give the same answer. A primitive
  // has no reference behind it and yields a null class without an error, which callers read as
  // "not a data class".
  auto reference = m::As<m::TypeReference>(m::ResolvePointer(typ));
  if (!reference) return {nullptr, nullptr};
  // The name tests come before the lookup, so a boxed or Spring type need not be declared in the
  // scope: java/lang/Integer is turned down here instead of failing to resolve.
  if (ast::JavaBoxedTypeToPrimitiveType().contains(reference->Name)) return {nullptr, nullptr};
  if (reference->Name.size() >= 19 && reference->Name.starts_with("org/springframework")) return {nullptr, nullptr};
  return resolveClass(scope, typ, ResolveFailure::IsError);
}

bool isPointerToObject(const m::Ref<m::Type>& t) {
  auto pointer = m::As<m::TypePointer>(t);
  auto reference = pointer ? m::As<m::TypeReference>(pointer->Type) : nullptr;
  return reference && reference->Name == "java/lang/Object";
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches on the name alone, ignoring case; parameters and return type are not looked at. For the
// field "name", a method "getNAME!" is cut to "getNAME", loses "get" and compares equal as "name".
bool hasGetter(m::Scope& scope, const m::TypeStruct& cls, const std::string& field) {
  const std::string wanted = lower(field);
  for (const auto& method : cls.Methods(scope)) {
    if (!method) continue;
    std::string name = m::FunctionName(method->Name);
    // Without a '!' find returns npos, and substr then keeps the whole name.
    name = name.substr(0, name.find('!'));
    std::string rest;
    if (name.starts_with("is")) {
      rest = name.substr(2);
    } else if (name.starts_with("get")) {
      rest = name.substr(3);
    } else {
      continue;
    }
    if (lower(rest) == wanted) return true;
  }
  return false;
}

// An absent list and an empty one both count as no annotation.
bool hasNoAnnotation(const m::Variable& parameter) { return !parameter.Annotations || parameter.Annotations->empty(); }

m::Ref<m::AnnotationExpression> annotationOfType(const m::List<m::Ref<m::Annotation>>& annotations, const std::string& name) {
  if (!annotations) return nullptr;
  for (const auto& a : *annotations) {
    auto e = m::As<m::AnnotationExpression>(a);
    if (e && e->Type && e->Type->TypeName() == name) return e;
  }
  return nullptr;
}

bool hasAnnotationOfType(const m::List<m::Ref<m::Annotation>>& annotations, const std::string& name) {
  return annotationOfType(annotations, name) != nullptr;
}

bool isReferenceParameter(const m::Variable& parameter) { return m::IsA<m::TypePointer>(*parameter.Type); }

bool implementsWebMvcConfigurer(const m::TypeStruct& cls) {
  // Only the lists of the class itself are read, so a configurer interface that comes in through a
  // super class is not found. Both lists are optional, hence the null test before the loop.
  for (const auto* list : {&cls.Implements, &cls.Inherits}) {
    if (!*list) continue;
    for (const auto& t : **list) {
      auto named = m::As<m::TypeNamed>(m::ResolvePointer(t));
      if (named && named->TypeName() == "org/springframework/web/servlet/config/annotation/WebMvcConfigurer") return true;
    }
  }
  return false;
}

// Tells callbacks by prefix only: "addInterceptors" and "configureMessageConverters" qualify,
// while a helper named "buildList" does not, nor does a static method or a constructor.
bool isConfigurerCallback(const m::Function& f) {
  if (f.Modifier.Has(m::ModifierStatic) || f.Modifier.IsConstructor()) return false;
  std::string name = m::FunctionName(f.Name);
  name = name.substr(0, name.find('!'));
  return name.starts_with("add") || name.starts_with("configure") || name.starts_with("extend");
}

bool isSuppliedNeverNull(const m::Variable& parameter) {
  for (const char* name : {"org/springframework/web/bind/annotation/ModelAttribute", "jakarta/validation/constraints/NotNull",
                           "javax/validation/constraints/NotNull", "org/springframework/lang/NonNull"}) {
    if (hasAnnotationOfType(parameter.Annotations, name)) return true;
  }
  auto path = annotationOfType(parameter.Annotations, "org/springframework/web/bind/annotation/PathVariable");
  if (!path) return false;
  auto required = m::As<m::Literal>(path->GetAnnotationAttributeValue({"required"}));
  // Spring's default for the attribute is true, so a missing value means required. A value that is
  // not a literal is also taken as required; only the literal "false" lets the parameter be null.
  return !required || required->Value != "false";
}

// Spring passes every object parameter of the method itself.
NeverNilObjectsResult everyReferenceParameterNeverNil(const m::Function& function) {
  NeverNilObjectsResult out;
  if (!function.Parameters) return out;
  for (const auto& parameter : *function.Parameters) {
    // Types that are not pointers, such as int, cannot be null and get no statement. The class
    // behind the pointer is never resolved, so this path cannot return an error.
    if (!parameter || !isReferenceParameter(*parameter)) continue;
    out.statements.push_back(m::MakeNode<m::ExpressionUnary>("never_nil", m::MakeNode<m::Identifier>(parameter->Name)));
  }
  return out;
}

}  // namespace

std::pair<bool, Error> isTypePOJO(m::Scope& scope, const m::Ref<m::Type>& typ) {
  auto [cls, err] = dataClassCandidate(scope, typ);
  if (err || !cls) return {false, err};
  if (cls->Implements && !cls->Implements->empty()) return {false, nullptr};
  if (!cls->Inherits || cls->Inherits->empty()) return {true, nullptr};
  // One parent is accepted if it is a pointer to java/lang/Object; a bare reference to Object
  // would not match.
  return {cls->Inherits->size() == 1 && isPointerToObject((*cls->Inherits)[0]), nullptr};
}

std::pair<bool, Error> isTypeJavaBean(m::Scope& scope, const m::Ref<m::Type>& typ) {
  auto [cls, err] = dataClassCandidate(scope, typ);
  if (err || !cls) return {false, err};
  // The fields of the class itself: `Fields` of the type would not look through a pointer.
  auto [fields, fieldsErr] = m::Fields(scope, cls);
  if (fieldsErr) return {false, fieldsErr};
  if (fields) {
    for (const auto& field : *fields) {
      // Names starting with "@" are skipped because a parent class is held as such a field, for
      // example "@a/Base", and it has neither private visibility nor a getter.
      if (!field || field->Name.starts_with("@")) continue;
      // The whole modifier value is compared, not just the visibility bit, so a private final
      // field already disqualifies the class.
      if (field->Modifier.value != m::Modifier(m::ModifierVisibilityPrivate).value) return {false, nullptr};
      if (!hasGetter(scope, *cls, field->Name)) return {false, nullptr};
    }
  }
  return implementsSerializableInterface(scope, cls);
}

std::pair<bool, Error> implementsSerializableInterface(m::Scope& scope, const m::Ref<m::TypeStruct>& ts) {
  if (ts->Implements) {
    for (const auto& t : *ts->Implements) {
      if (isPointerToObject(t)) continue;
      // The interface is compared by name without resolving it, so java/io/Serializable need not
      // be in the scope.
      auto reference = m::As<m::TypeReference>(t);
      if (reference && reference->Name == "java/io/Serializable") return {true, nullptr};
    }
  }
  if (ts->Inherits) {
    for (const auto& t : *ts->Inherits) {
      if (isPointerToObject(t)) continue;
      auto [parent, err] = resolveClass(scope, t, ResolveFailure::IsNo);
      if (!parent) return {false, nullptr};
      // Returning inside the loop means only the first parent other than Object is followed; its
      // answer is final.
      return implementsSerializableInterface(scope, parent);
    }
  }
  return {false, nullptr};
}

NeverNilObjectsResult NeverNilObjects(m::Scope& scope, const m::Ref<m::Type>& parent, const m::Ref<m::Function>& function) {
  auto cls = m::As<m::TypeStruct>(parent);
  if (!cls || !function) return {};
  bool controller = false;
  if (cls->Annotations) {
    for (const auto& a : *cls->Annotations) {
      auto annotation = m::As<m::AnnotationExpression>(a);
      auto unsupported = annotation ? m::As<m::TypeUnsupported>(annotation->Type) : nullptr;
      if (unsupported && springBootControllerAnnotationFQNs().contains(unsupported->Name)) {
        controller = true;
        break;
      }
    }
  }
  // A class that is also a controller skips this branch and goes by the handler rules below.
  if (!controller && implementsWebMvcConfigurer(*cls) && isConfigurerCallback(*function)) {
    // Spring calls the configurer's callbacks with its registries and lists.
    return everyReferenceParameterNeverNil(*function);
  }
  if (!controller) return {};
  // An @InitBinder method gets its binder, and whatever else it takes, from Spring.
  if (hasAnnotationOfType(function->Annotations, "org/springframework/web/bind/annotation/InitBinder")) {
    return everyReferenceParameterNeverNil(*function);
  }
  bool handler = false;
  if (function->Annotations) {
    for (const auto& a : *function->Annotations) {
      auto mapping = m::As<m::AnnotationRequestHandler>(a);
      // A mapping that names no request method does not make the method a handler.
      if (mapping && mapping->Methods && !mapping->Methods->empty()) {
        handler = true;
        break;
      }
    }
  }
  if (!handler || !function->Parameters) return {};
  NeverNilObjectsResult out;
  for (const auto& parameter : *function->Parameters) {
    if (!parameter) continue;
    // A model attribute is always bound to an object, a required path variable always
    // has its text, and a parameter the handler's validation forbids null never is.
    if (isReferenceParameter(*parameter) && isSuppliedNeverNull(*parameter)) {
      out.statements.push_back(m::MakeNode<m::ExpressionUnary>("never_nil", m::MakeNode<m::Identifier>(parameter->Name)));
      continue;
    }
    // Any other annotation leaves the parameter open: a @RequestParam value, for instance, may be
    // null, so nothing is assumed about it.
    if (!hasNoAnnotation(*parameter)) continue;
    auto [pojo, err] = isTypePOJO(scope, parameter->Type);
    // Statements gathered for earlier parameters are dropped, so a caller never gets a partial
    // list along with an error.
    if (err) return {{}, err};
    bool bean = false;
    if (!pojo) {
      auto [isBean, beanErr] = isTypeJavaBean(scope, parameter->Type);
      if (beanErr) return {{}, beanErr};
      bean = isBean;
    }
    if (pojo || bean) {
      out.statements.push_back(m::MakeNode<m::ExpressionUnary>("never_nil", m::MakeNode<m::Identifier>(parameter->Name)));
    }
  }
  return out;
}

}  // namespace kelvatrix::language::java::springboot
