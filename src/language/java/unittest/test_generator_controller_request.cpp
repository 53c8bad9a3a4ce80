// What a MockMvc test's request carries besides the path: its parameters, its body and
// content type, and whether the test expects a bad request.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/generator.h"
#include "language/java/unittest/node_builders.h"
#include "language/java/unittest/spring_tables.h"
#include "language/java/unittest/test_generator_controller.h"
#include "language/test_file.h"
#include "model/ast/annotation.h"
#include "model/ast/member_cache.h"
#include "model/ast/naming.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::unittest {

namespace {

namespace m = model::ast;
using namespace ast;

/// Deep enough for any analysed value, short of a hostile one.
constexpr int kMaxValueDepth = 100;

// Follows the wrappers around a value down to its literal, one level of depth per step. Anything
// it cannot read, such as an ordinary call or a nesting beyond the limit, comes back as the empty
// ValueText, which callers take as a value without text. The results are built in the order text,
// null, supported.
ValueText valueText(const m::Ref<m::Expression>& value, int depth) {
  if (!value || depth > kMaxValueDepth) return {};
  if (auto call = m::As<m::Call>(value)) {
    auto fn = m::As<m::Identifier>(call->Function);
    // A call stands for its argument only when the function carries the name of a boxed type and
    // takes exactly one argument, so boxing the literal 5 yields "5". The result of any other call
    // is not known here, and no text may be made up for it.
    if (fn && JavaBoxedTypeToPrimitiveType().contains(m::PathToSymbol(fn->Name)) && call->Arguments &&
        call->Arguments->size() == 1) {
      return valueText((*call->Arguments)[0], depth + 1);
    }
    return {};
  }
  if (auto field = m::As<m::ExpressionFieldValue>(value)) return valueText(field->Value, depth + 1);
  if (auto unary = m::As<m::ExpressionUnary>(value)) return valueText(unary->X, depth + 1);
  if (auto literal = m::As<m::Literal>(value)) {
    std::string text = literal->Value;
    // The literal of a char is held with its quotes, which are not part of the request text: 'a'
    // must be sent as a.
    if (literal->Type && literal->Type->Kind == "char") std::erase(text, '\'');
    return {text, false, true};
  }
  if (auto composite = m::As<m::LiteralComposite>(value)) {
    auto reference = m::As<m::TypeReference>(composite->Type);
    // A boxed value can also be modelled as a composite of two entries, of which the second holds
    // the wrapped value. With any other number of entries the layout is unknown, so no text is
    // given.
    if (reference && JavaBoxedTypeToPrimitiveType().contains(reference->Name) && composite->Values &&
        composite->Values->size() == 2) {
      return valueText((*composite->Values)[1], depth + 1);
    }
    return {};
  }
  // Null counts as supported: the value is known and it is null. Callers must keep that apart from
  // an unsupported value, whose content is unknown, and therefore test both flags.
  if (m::As<m::Nil>(value)) return {"", true, true};
  return {};
}

// Picks a sample text for a type when the path's own value cannot be written. Generic instances
// and pointers are peeled first, so a pointer to an int gives "123"; named types go through the
// table of simple Spring values. "<value>" is the last resort and is not meant to parse as
// anything.
std::string defaultText(const m::Ref<m::Type>& type, int depth) {
  if (!type || depth > kMaxValueDepth) return "<value>";
  if (auto e = m::As<m::TypeEnum>(type)) {
    if (!e->Enumerators || e->Enumerators->empty()) return "<value>";
    // The key of an enumerator is its name, which is the form Spring reads an enum constant from.
    return e->Enumerators->begin()->first;
  }
  if (auto instance = m::As<m::TypeGenericInstance>(type)) return defaultText(instance->Type, depth + 1);
  if (auto pointer = m::As<m::TypePointer>(type)) return defaultText(pointer->Type, depth + 1);
  if (auto p = m::As<m::TypePrimitive>(type)) {
    if (p->Kind == "int") return "123";
    if (p->Kind == "bool") return "false";
    if (p->Kind == "char") return "a";
    if (p->Kind == "float") return "123.4";
    if (p->Kind == "string") return "abc";
  }
  std::string name;
  if (auto r = m::As<m::TypeReference>(type)) name = r->Name;
  if (auto u = m::As<m::TypeUnsupported>(type)) name = u->Name;
  const auto& values = springBootSimpleValueFQNsAndDefaultValues();
  // The name stays empty for a type that is neither a reference nor unsupported; the check keeps
  // such a type from matching an entry of the table.
  if (auto it = values.find(name); !name.empty() && it != values.end()) return it->second;
  return "<value>";
}

// A missing attribute, or one that is not a literal, gives false. Callers rely on this when they
// negate the answer for "required" and "false": an annotation that says nothing counts as
// required, which is Spring's own default.
bool literalMemberIs(const m::Ref<m::AnnotationExpression>& annotation, const std::string& member, const std::string& text) {
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, {member}));
  return literal && literal->Value == text;
}

/// A date of the analysis as LocalDate.toString writes it, which Spring parses back;
/// nothing for a value that is no date LocalDate.of accepts.
std::optional<std::string> localDateText(const m::Ref<m::Expression>& value) {
  // The composite may sit behind one unary expression, so that is taken off before the date's
  // parts are read.
  m::Ref<m::Expression> held = value;
  if (auto unary = m::As<m::ExpressionUnary>(held)) held = unary->X;
  auto date = ast::ModelLocalDateParts(m::As<m::LiteralComposite>(held));
  if (!date) return std::nullopt;
  const int64_t year = date->year, month = date->month, day = date->day;
  // The width is a minimum and nothing is cut off: 7 at width 2 becomes "07", while 12345 at width
  // 4 stays as it is.
  auto padded = [](int64_t n, std::size_t width) {
    std::string digits = std::to_string(n);
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
  };
  // The sign is written apart from the digits, so the padding works on the absolute year. Year
  // 2024, month 3, day 7 gives "2024-03-07"; year -5 starts with "-0005" and year 12024 with
  // "+12024", the plus being required by the ISO format beyond four digits.
  std::string out = year < 0 ? "-" : (year > 9999 ? "+" : "");
  out += padded(std::llabs(year), 4) + "-" + padded(month, 2) + "-" + padded(day, 2);
  return out;
}

// Turns the analysis's path of a type into the dotted Java name for messages, as in
// java/time/LocalDate to java.time.LocalDate. A type without a base name falls back to its own
// string form, and a null type to an empty string.
std::string javaName(const m::Ref<m::Type>& type) {
  auto [base, err] = m::UnderlyingBaseType(type);
  if (err || base.empty()) return type ? type->String() : "";
  std::replace(base.begin(), base.end(), '/', '.');
  return base;
}

// Null and Unsent are two different outcomes. Null means the parameter is left out because the
// path had null; Unsent means that sending the text would not reproduce what the path had, and the
// caller decides whether that matters.
struct RequestParameter {
  std::string Name, Text;
  bool Required = true;
  bool Null = false;
  /// Why the request cannot give the handler the path's value; empty when it can.
  std::string Unsent;
};

// A null `value` means that no argument is known, not that the path had null. In that case the
// text is a sample or the annotation's default, and no reason is put into Unsent.
RequestParameter handleRequestParameterAnnotation(const m::Variable& parameter, const m::Ref<m::Expression>& value,
                                                  const m::Ref<m::AnnotationExpression>& annotation, const m::Scope& scope) {
  RequestParameter out;
  out.Required = !literalMemberIs(annotation, "required", "false");
  out.Name = literalMember(annotation, {"", "name", "value"});
  // Without a name in the annotation, Spring uses the name of the Java parameter.
  if (out.Name.empty()) out.Name = parameter.Name;
  ValueText text = springBootRequestParamValueAsString(parameter.Type, value, &scope);
  auto d = m::As<m::Literal>(m::GetAnnotationAttributeValue(annotation, {"defaultValue"}));
  if (text.Null) {
    // Spring gives a parameter with a default that default, never null.
    if (d) {
      out.Unsent = "Spring gives its default value where the path had null";
    } else {
      out.Null = true;
    }
    return out;
  }
  // Only a value that exists can fail to be carried. The two reasons here exclude each other,
  // since the first needs an unsupported value and the second a supported one.
  if (value && !text.Supported) out.Unsent = "no request text carries the " + javaName(parameter.Type) + " the path took";
  if (d && value && text.Supported && text.Text.empty()) out.Unsent = "Spring gives its default value for an empty one";
  // The text is kept even when Unsent is set, because sentText still sends it if the handler never
  // reads the parameter. With no argument, an int would carry the sample "123" here, and a default
  // of "10" then replaces it.
  out.Text = text.Text;
  // Spring takes the default only for a parameter the request lacks: a value the path
  // had is sent as it is, else the handler would see the default instead.
  if (d && !value) out.Text = d->Value;
  return out;
}

Ref<Expression> param(Ref<Expression> chain, const std::string& name, const std::string& text) {
  return chainedOnNewLine(std::move(chain), "param", {stringLiteral(name), stringLiteral(text)}, "\t\t");
}

const m::Ref<m::Expression> argumentAt(const model::AnalyzeTest& test, std::size_t i) {
  // Null here says that the test holds no argument at this position. A null the path really took
  // is an m::Nil node instead, and callers treat the two differently.
  if (!test.Test || !test.Test->Data.Arguments || i >= test.Test->Data.Arguments->size()) return nullptr;
  return (*test.Test->Data.Arguments)[i];
}

bool isContentTypeHeader(const m::Variable& parameter) {
  auto [header, found] = m::ContainsAnnotation(parameter.Annotations, springBootRequestHeaderAnnotationFQNs());
  if (!found) return false;
  auto literal = m::As<m::Literal>(m::GetAnnotationAttributeValue(header, {""}));
  return literal && literal->Type && literal->Type->Kind == "string" && literal->Value == "Content-Type";
}

/// Field name to text of an object value's fields that have one; `unsent` names a field
/// whose value the request cannot carry.
void extractValuesForPOJOFields(const m::Scope& scope, const std::map<std::string, m::Ref<m::Type>>& fieldTypes,
                                const m::Ref<m::Expression>& value, std::map<std::string, std::string>& out,
                                std::set<std::string>& nulls, std::string& unsent, int depth) {
  // The first reason put into `unsent` ends the whole extraction: each later call returns at once,
  // and the fields gathered up to then are incomplete. Callers must look at `unsent` before they
  // rely on `out` and `nulls` as the full object.
  if (!value || depth > kMaxValueDepth || !unsent.empty()) return;
  // An object the analysis did not model has fields no one knows.
  if (m::As<m::Call>(value)) {
    unsent = "the object a constructor the analysis did not model made";
    return;
  }
  if (auto unary = m::As<m::ExpressionUnary>(value)) return extractValuesForPOJOFields(scope, fieldTypes, unary->X, out, nulls, unsent, depth + 1);
  if (auto composite = m::As<m::LiteralComposite>(value)) {
    if (!composite->Values) return;
    for (const auto& v : *composite->Values) extractValuesForPOJOFields(scope, fieldTypes, v, out, nulls, unsent, depth + 1);
    return;
  }
  if (auto field = m::As<m::ExpressionFieldValue>(value)) {
    // A superclass's part holds the fields the class inherits.
    if (field->Field.starts_with("@")) {
      return extractValuesForPOJOFields(scope, fieldTypes, field->Value, out, nulls, unsent, depth + 1);
    }
    auto type = fieldTypes.find(field->Field);
    // The declared type lets enum constants, dates and Optional be turned into text. A field that
    // the map does not list is converted without a type, so only what its value shows by itself
    // can be used.
    ValueText t = springBootRequestParamValueAsString(type == fieldTypes.end() ? nullptr : type->second, field->Value, &scope);
    if (t.Null) {
      // A null field is kept apart from the texts, as no request parameter can say null. Leaving
      // it out is right only if the new object also ends up with null there, which unboundFields
      // checks.
      nulls.insert(field->Field);
      return;
    }
    if (!t.Supported) {
      unsent = "no request text carries the value of its field " + field->Field;
      return;
    }
    out[field->Field] = t.Text;
  }
}

/// How Spring makes and fills an object from request parameters: through the class's
/// constructor without parameters, else its one constructor, and the setters of the
/// class and its superclasses.
struct Binding {
  // Set only when a constructor could be chosen for the class itself and its superclasses were
  // resolved. While it is false, the other sets must not be used to argue that a field is bound
  // correctly.
  bool made = false;
  /// The parameter names of the one constructor, when Spring calls that.
  std::set<std::string> constructorParameters;
  /// Names the constructor that Spring calls selects, which it may set.
  std::set<std::string> constructed;
  std::set<std::string> setters;
};

std::string methodName(const m::Function& f) {
  // A method's name may carry a suffix from '!' on, which is cut off so that comparisons and
  // prefix tests see the plain Java name. A name without '!' stays whole.
  std::string name = m::FunctionName(f.Name);
  return name.substr(0, name.find('!'));
}

// Climbs from the class to its superclasses and collects setters and the names touched during
// construction at each level. The depth limit also ends the climb if the hierarchy never does.
Binding bindingOf(const m::Scope& scope, m::Ref<m::TypeStruct> cls) {
  Binding out;
  // Gathers each selector and identifier in a body, whether it is written, read or just a local
  // name. The set is therefore larger than what is really assigned, which can cause a needless
  // refusal but does not hide a field that the body names.
  auto selected = [](const m::Ref<m::StatementBlock>& body, std::set<std::string>& names) {
    if (!body) return;
    (void)body->Walk(nullptr, false, [&](m::Scope*, m::Node& n) -> m::WalkAnswer {
      if (n.KindOf() == m::NodeKind::ExpressionSelect) names.insert(static_cast<m::ExpressionSelect&>(n).Selector);
      if (n.KindOf() == m::NodeKind::Identifier) names.insert(static_cast<m::Identifier&>(n).Name);
      return {true, nullptr};
    });
  };
  for (int depth = 0; cls && depth < kMaxValueDepth; ++depth) {
    // The translation gives each constructor (the implicit one too) a method of the
    // reserved constructor name, which runs the initializers' method first.
    std::vector<m::Ref<m::Function>> constructors;
    if (cls->Declarations) {
      for (const auto& d : *cls->Declarations) {
        auto f = m::As<m::Function>(d);
        if (!f || !f->Receiver) continue;
        std::string name = methodName(*f);
        if (name == m::ReservedIdentifier("constructor")) {
          constructors.push_back(f);
        } else if (name == m::ReservedIdentifier("init")) {
          // The initializers run for an object whichever constructor is used, so the names in this
          // body count without waiting for the choice of constructor.
          selected(f->Body, out.constructed);
        } else if (name.size() > 3 && name.starts_with("set") && f->Parameters && f->Parameters->size() == 1) {
          // setAge gives the field age. The length test before this guarantees a character after
          // the prefix, so field[0] exists.
          std::string field = name.substr(3);
          field[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
          out.setters.insert(field);
        }
      }
    }
    // The constructor Spring calls: the one without parameters, else the only one.
    m::Ref<m::Function> called;
    for (const auto& c : constructors) {
      if (!c->Parameters || c->Parameters->empty()) called = c;
    }
    // With two constructors that both take parameters nothing is chosen. For the class itself that
    // leaves `made` false, and both unboundFields and jsonSkippedField then report that the
    // constructor is undecided.
    if (!called && constructors.size() == 1) called = constructors[0];
    // Only the class's own constructor receives request parameters, so just this level decides
    // `made` and the parameter names. Constructors further up merely add to the names that may be
    // set.
    if (depth == 0) {
      out.made = called != nullptr;
      if (called && called->Parameters) {
        for (const auto& p : *called->Parameters) out.constructorParameters.insert(p->Name);
      }
    }
    // A superclass's constructor runs too, with whatever arguments: any it may set.
    if (called) selected(called->Body, out.constructed);
    if (depth > 0) {
      for (const auto& c : constructors) selected(c->Body, out.constructed);
    }
    if (!cls->Inherits || cls->Inherits->empty()) break;
    auto [parent, err] = m::ResolveStruct(scope, (*cls->Inherits)[0]);
    // An unresolved superclass could set fields or have setters that cannot be seen, so the object
    // counts as not makeable rather than as partly known.
    if (err) {
      out.made = false;
      break;
    }
    cls = parent;
  }
  return out;
}

/// Why the object Spring binds from the request differs from the path's, or empty.
std::string unboundFields(const Binding& binding, const std::map<std::string, std::string>& sent,
                          const std::set<std::string>& nulls) {
  // Checks three things in order: that an object can be made at all, that each sent field has a
  // way in, and that each null field stays null. The first failure is the answer.
  if (!binding.made) return "Spring cannot tell which constructor makes its object";
  for (const auto& [field, text] : sent) {
    if (binding.setters.contains(field) || binding.constructorParameters.contains(field)) continue;
    // A field Spring leaves alone keeps the zero the object starts with.
    const bool zero = text == "0" || text == "false" || text == "0.0";
    // A field without a setter passes only if it was to be zero anyway and construction does not
    // touch it. A sent "0" for age passes when no constructor names age; a "5" is reported.
    if (!zero || binding.constructed.contains(field)) return "Spring binds its field " + field + " through no setter";
  }
  // Nothing is sent for a null field, so a value given to it by the constructor would remain. A
  // parameter of the chosen constructor is exempt, since it is matched by name with the request.
  for (const auto& field : nulls) {
    if (binding.constructed.contains(field) && !binding.constructorParameters.contains(field)) {
      return "its field " + field + " is null on the path, but its constructor may set it";
    }
  }
  return "";
}

/// Why the object Jackson makes from the JSON of the path's differs from it, or empty:
/// Jackson takes a property only from a public field, a getter or a setter, and leaves
/// any other field as the constructor made it.
std::string jsonSkippedField(const m::Scope& scope, const m::Ref<m::TypeStruct>& cls, const m::Ref<m::Expression>& value) {
  // Collects the path's field values and the accessor names of the whole hierarchy, then looks for
  // a field Jackson cannot see whose value differs from what construction leaves behind.
  auto [fields, err] = m::FieldsIncludingInheritedFields(scope, cls);
  if (err) return "its fields are unknown";
  Binding binding = bindingOf(scope, cls);
  if (!binding.made) return "Jackson cannot tell which constructor makes its object";
  std::map<std::string, std::string> sent;
  std::set<std::string> nulls;
  std::string unsent;
  // The reason in `unsent` is not used here, because the body is written from the real object and
  // not from texts. Fields the extraction did not reach are in neither set, so a hidden one among
  // them counts as not zero and is reported.
  extractValuesForPOJOFields(scope, {}, value, sent, nulls, unsent, 0);
  std::set<std::string> accessors;
  m::Ref<m::TypeStruct> level = cls;
  for (int depth = 0; level && depth < kMaxValueDepth; ++depth) {
    if (level->Declarations) {
      for (const auto& d : *level->Declarations) {
        auto f = m::As<m::Function>(d);
        if (!f || !f->Receiver) continue;
        std::string name = methodName(*f);
        // getAge and setAge both stand for age, and isOpen for open. A name that is nothing but
        // the prefix is passed over, as it has no property.
        for (const char* prefix : {"get", "set", "is"}) {
          const std::size_t n = std::char_traits<char>::length(prefix);
          if (name.size() <= n || !name.starts_with(prefix)) continue;
          std::string field = name.substr(n);
          field[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(field[0])));
          accessors.insert(field);
        }
      }
    }
    if (!level->Inherits || level->Inherits->empty()) break;
    auto [parent, parentErr] = m::ResolveStruct(scope, (*level->Inherits)[0]);
    if (parentErr) return "its superclass is unknown";
    level = parent;
  }
  for (const auto& f : fields) {
    // Entries starting with "@" are the superclass parts, whose own fields are listed separately.
    // Static fields do not belong to the object's JSON, and public ones are seen by Jackson
    // without an accessor.
    if (!f || f->Name.starts_with("@") || f->Modifier.Has(m::ModifierStatic) || f->Modifier.IsVisibilityPublic()) continue;
    if (accessors.contains(f->Name)) continue;
    // A field Jackson skips keeps the zero or null the object starts with.
    auto text = sent.find(f->Name);
    const bool zero = nulls.contains(f->Name) ||
                      (text != sent.end() && (text->second == "0" || text->second == "false" || text->second == "0.0"));
    // A hidden int that held 7 is reported, since the JSON would lose it. One that held 0 passes,
    // unless construction may have given the field another value.
    if (!zero || binding.constructed.contains(f->Name)) return "JSON carries no field " + f->Name + " of its object";
  }
  return "";
}

}  // namespace

ValueText extractValueFromExpressionAsString(const m::Ref<m::Expression>& value) { return valueText(value, 0); }

// Answers whether the parameter's value can influence the handler, which decides if a value that
// cannot be sent matters. It errs towards true: a handler without a body counts as reading, and
// any identifier of that name is enough.
bool readsParameter(const m::Function& handler, const std::string& name) {
  if (!handler.Body) return true;
  bool named = false;
  (void)handler.Body->Walk(nullptr, false, [&](m::Scope*, m::Node& n) -> m::WalkAnswer {
    // A never_nil check on the parameter is no use of its value, so the walk does not enter its
    // operand.
    if (n.KindOf() == m::NodeKind::ExpressionUnary && static_cast<m::ExpressionUnary&>(n).Operator == "never_nil") {
      return {false, nullptr};
    }
    if (n.KindOf() == m::NodeKind::Identifier && m::TrimReservedIdentifierPrefix(static_cast<m::Identifier&>(n).Name) == name) {
      named = true;
    }
    return {!named, nullptr};
  });
  return named;
}

std::string springBootRequestParamDefaultValueAsString(const m::Ref<m::Type>& type) { return defaultText(type, 0); }

ValueText springBootRequestParamValueAsString(const m::Ref<m::Type>& type, const m::Ref<m::Expression>& value,
                                             const m::Scope* scope) {
  // Tries the value's own text first, then null, enum constants and dates. What remains gets a
  // sample marked as unsupported: the text can be sent, but it is not what the path took, and
  // callers must check the flag before they rely on it.
  ValueText t = valueText(value, 0);
  if (t.Supported && !t.Null) return t;
  auto [base, baseErr] = m::UnderlyingBaseType(type);
  if (t.Supported && t.Null) {
    // Spring gives null for a parameter the request lacks, but an empty Optional for one
    // it declares as Optional.
    if (!baseErr && base == "java/util/Optional") return {defaultText(type, 0), false, false};
    return {"", true, true};
  }
  // Spring reads an enum constant by its name; the analysis holds it as a composite of
  // that name.
  if (scope) {
    m::Ref<m::Type> declared = type;
    // The enum may be declared through a pointer, which has to come off before the type is
    // resolved.
    if (auto pointer = m::As<m::TypePointer>(declared)) declared = pointer->Type;
    auto [resolved, err] = m::resolveNested(*scope, declared, m::resolveOptionNone);
    if (!err && m::As<m::TypeEnum>(resolved)) {
      m::Ref<m::Expression> held = value;
      if (auto unary = m::As<m::ExpressionUnary>(held)) held = unary->X;
      auto composite = m::As<m::LiteralComposite>(held);
      auto name = composite && composite->Values && composite->Values->size() == 1
                      ? m::As<m::Literal>((*composite->Values)[0])
                      : nullptr;
      // A composite whose single entry is the string RED is sent as RED. Any other shape falls
      // back to the first enumerator, marked as unsupported.
      if (name && name->Type && name->Type->Kind == "string") return {name->Value, false, true};
      return {defaultText(resolved, 0), false, false};
    }
  }
  // A date that localDateText cannot write falls through to the sample below and so is reported as
  // unsupported.
  if (!baseErr && base == "java/time/LocalDate") {
    if (auto text = localDateText(value)) return {*text, false, true};
  }
  return {springBootRequestParamDefaultValueAsString(type), false, false};
}

void TestGeneratorSpringBootController::refuseRequest(const model::AnalyzeTest& test, const std::string& why) {
  // The first refusal stays. One reason is enough to give up the request, and later findings must
  // not replace it.
  if (requestRefusal) return;
  std::string handler = m::FunctionName(test.Symbol->Function->Name);
  handler = handler.substr(0, handler.find('!'));
  requestRefusal = NewInternalError(ErrUnsupportedType, reflect::Any("the request of handler " + handler + " " + why));
}

void TestGeneratorSpringBootController::refuseUnsentValue(const model::AnalyzeTest& test, const std::string& parameter,
                                                          const std::string& why) {
  refuseRequest(test, "cannot give its parameter " + parameter + " the value the path took, on which the expected "
                      "answer may depend: " + why);
}

std::optional<std::string> TestGeneratorSpringBootController::sentText(const model::AnalyzeTest& test,
                                                                       const m::Variable& parameter,
                                                                       const std::string& text, const std::string& unsent) {
  if (unsent.empty()) return text;
  // A value the handler never reads decides nothing: any valid one does.
  if (readsParameter(*test.Symbol->Function, parameter.Name)) {
    refuseUnsentValue(test, parameter.Name, unsent);
    return std::nullopt;
  }
  return text;
}

std::pair<Ref<Expression>, int> TestGeneratorSpringBootController::requestParametersAssertionCallIfNeeded(
    const model::AnalyzeTest& test, Ref<Expression> chain, const std::string& controllerPath) {
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  auto [type, err] = scope.GetType(controllerPath);
  auto cls = m::As<m::TypeStruct>(type);
  // Without the controller's class no parameter can be judged, so the problem is recorded and the
  // chain goes back unchanged with the normal status.
  if (err || !cls) {
    addProblem(err ? err : NewInternalError(ErrNotATypeStruct, type));
    return {chain, SpringBootControllerStatusCodeOk};
  }
  // Annotated parameters are gathered by name first and written at the end. The map gives them a
  // stable order by name, and as emplace keeps an existing entry, the first text for a name wins.
  std::map<std::string, std::string> table;
  // The handler's own request parameters, which the path decided, whether sent or not.
  std::set<std::string> handlerNames;
  int status = SpringBootControllerStatusCodeOk;
  const auto& f = *test.Symbol->Function;
  std::set<std::string> modelAttributeNames;
  std::vector<std::pair<std::string, std::string>> fromModelAttributes;
  for (const auto& method : cls->Methods(scope)) {
    auto [attribute, found] = m::ContainsAnnotation(method->Annotations, springBootModelAttributeAnnotationFQNs());
    if (!found) continue;
    if (std::string name = literalMember(attribute, {"", "name", "value"}); !name.empty()) modelAttributeNames.insert(name);
    if (!method->Parameters) continue;
    for (const auto& p : *method->Parameters) {
      auto [requestParam, isParam] = m::ContainsAnnotation(p->Annotations, springBootRequestParamAnnotationFQNs());
      if (!isParam) continue;
      // No argument is passed, since the analysis ran the handler and not the model attribute
      // method. The text is therefore the annotation's default or a sample.
      RequestParameter r = handleRequestParameterAnnotation(*p, nullptr, requestParam, scope);
      if (!r.Name.empty()) fromModelAttributes.emplace_back(r.Name, r.Text);
    }
  }
  if (f.Parameters) {
    for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
      const auto& p = (*f.Parameters)[i];
      auto argument = argumentAt(test, i);
      auto [requestParam, isParam] = m::ContainsAnnotation(p->Annotations, springBootRequestParamAnnotationFQNs());
      if (isParam) {
        RequestParameter r = handleRequestParameterAnnotation(*p, argument, requestParam, scope);
        // The name is recorded before the null check, so a parameter left out on purpose is not
        // filled in later with a model attribute method's sample.
        handlerNames.insert(r.Name);
        if (r.Null) {
          // Spring answers a missing required parameter with a bad request. The loop goes on, so
          // the other parameters are still sent.
          if (r.Required) status = SpringBootControllerStatusCodeBadRequest;
          continue;
        }
        if (auto text = sentText(test, *p, r.Text, r.Unsent); text && !r.Name.empty()) table.emplace(r.Name, *text);
      } else if (!m::ContainsAnnotation(p->Annotations, springBootMethodArgumentAnnotationsFQNs()).second ||
                 m::ContainsAnnotation(p->Annotations, springBootModelAttributeAnnotationFQNs()).second) {
        // Parameters with no recognised annotation and those marked as model attributes are bound
        // by their type. They are added to the chain directly, ahead of the entries in the table.
        Error paramErr;
        chain = addAssertionForParameter(test, chain, *p, argument, modelAttributeNames, paramErr);
        if (paramErr) addProblem(paramErr);
      } else if (!m::ContainsAnnotation(p->Annotations, springBootPathVariableAnnotationFQNs()).second &&
                 !m::ContainsAnnotation(p->Annotations, springBootRequestBodyAnnotationFQNs()).second) {
        // Cookies, matrix variables, parts and attributes are no part of the request (a
        // handler with headers gets no request test).
        auto annotation = m::ContainsAnnotation(p->Annotations, springBootMethodArgumentAnnotationsFQNs()).first;
        // A parameter the handler reads makes the expected answer doubtful. One it does not read
        // still matters if it is required, because Spring would reject the request before calling
        // the handler. Unread and optional needs nothing.
        if (readsParameter(f, p->Name)) {
          refuseUnsentValue(test, p->Name, "the request does not carry it");
        } else if (!literalMemberIs(annotation, "required", "false")) {
          refuseRequest(test, "does not carry its required parameter " + p->Name);
        }
      }
    }
  }
  // A model attribute method's parameter gets what the handler's request sends under
  // its name; a sample value only under a name of its own.
  for (const auto& [name, text] : fromModelAttributes) {
    if (!handlerNames.contains(name)) table.emplace(name, text);
  }
  for (const auto& [name, text] : table) chain = param(chain, name, text);
  return {chain, status};
}

// Sorts the parameter by type: simple values and enums become one request parameter, types that
// Spring supplies itself become none, and an object becomes one parameter per field. A failed
// lookup of the class is handed back in `err`, other failures go to addProblem, and the chain is
// then returned as it came.
Ref<Expression> TestGeneratorSpringBootController::addAssertionForParameter(const model::AnalyzeTest& test, Ref<Expression> chain,
                                                                            const m::Variable& parameter,
                                                                            const m::Ref<m::Expression>& argument,
                                                                            const std::set<std::string>& modelAttributeNames,
                                                                            Error& err) {
  auto& scope = *TestGeneratorJUnit->Generator->Scope;
  // Spring binds a simple value without annotation as an optional request parameter.
  auto withText = [&]() {
    ValueText text = springBootRequestParamValueAsString(parameter.Type, argument, &scope);
    if (text.Null) return chain;
    std::string unsent;
    // A reason exists only when there is an argument. Without one the sample text is sent and
    // nothing is refused.
    if (argument && !text.Supported) unsent = "no request text carries the " + javaName(parameter.Type) + " the path took";
    auto sent = sentText(test, parameter, text.Text, unsent);
    return sent ? param(chain, parameter.Name, *sent) : chain;
  };
  if (IsPrimitiveType(parameter.Type)) return withText();
  auto [base, baseErr] = m::UnderlyingBaseType(parameter.Type);
  if (baseErr) {
    addProblem(baseErr);
    return chain;
  }
  if (springBootMethodArgumentsFQNs().contains(base)) return chain;
  if (springBootSimpleValueFQNsAndDefaultValues().contains(base)) return withText();
  auto [type, lookupErr] = scope.GetType(base);
  if (lookupErr) {
    err = lookupErr;
    return chain;
  }
  if (m::As<m::TypeEnum>(type)) return withText();
  bool validated = m::ContainsAnnotation(parameter.Annotations, springBootValidAnnotationFQNs()).second;
  // Spring names the attribute of an object after its annotation or its class.
  std::string attribute = literalMember(m::ContainsAnnotation(parameter.Annotations, springBootModelAttributeAnnotationFQNs()).first,
                                        {"", "name", "value"});
  // Without a name in the annotation, a class UserForm is known to Spring as userForm.
  if (attribute.empty()) attribute = ConvertNameFromCamelToLowerCamel(m::SymbolName(base));
  if (!validated && (modelAttributeNames.contains(parameter.Name) || modelAttributeNames.contains(attribute))) {
    // The handler gets the model attribute method's object, which the analysis did not give it.
    if (readsParameter(*test.Symbol->Function, parameter.Name)) {
      refuseUnsentValue(test, parameter.Name, "Spring gives it the object of a model attribute method");
    }
    return chain;
  }
  if (!argument || m::As<m::Nil>(argument)) return chain;
  std::map<std::string, m::Ref<m::Type>> fieldTypes;
  std::set<std::string> initialized;
  auto [cls, clsErr] = m::ResolveStruct(scope, parameter.Type);
  if (clsErr) addProblem(clsErr);
  if (cls) {
    auto [fields, fieldsErr] = m::FieldsIncludingInheritedFields(scope, cls);
    if (fieldsErr) {
      addProblem(fieldsErr);
      return chain;
    }
    for (const auto& f : fields) {
      if (f) fieldTypes.emplace(f->Name, f->Type);
      // An initializer sets the field of every object made.
      auto initial = f ? valueText(f->DefaultValue, 0) : ValueText{};
      // An initializer of null, 0 or false leaves the field as it would start anyway. Any other
      // one, including one whose text is unknown, marks the field as set at construction, so a
      // path that had 0 there cannot rely on an unset field.
      if (f && f->DefaultValue && !(initial.Supported && (initial.Null || initial.Text == "0" || initial.Text == "false"))) {
        initialized.insert(f->Name);
      }
    }
  }
  std::map<std::string, std::string> fields;
  std::set<std::string> nulls;
  std::string unsent;
  extractValuesForPOJOFields(scope, fieldTypes, argument, fields, nulls, unsent, 0);
  if (unsent.empty() && cls) {
    Binding binding = bindingOf(scope, cls);
    // The initializers must be merged before unboundFields runs, as it accepts zero and null
    // fields only if construction leaves them alone.
    binding.constructed.insert(initialized.begin(), initialized.end());
    unsent = unboundFields(binding, fields, nulls);
  } else if (unsent.empty()) {
    unsent = "its class is unknown";
  }
  if (!unsent.empty()) {
    // The handler that never reads the object takes any Spring binds.
    if (readsParameter(*test.Symbol->Function, parameter.Name)) refuseUnsentValue(test, parameter.Name, unsent);
    return chain;
  }
  // Fields are written only after all checks have passed, so the request carries either the whole
  // object or none of it.
  for (const auto& [name, text] : fields) chain = param(chain, name, text);
  return chain;
}

// Finds the body parameter, settles its content and adds the content type last. The early returns
// hand back the chain with neither of them, together with a bad request status or a recorded
// refusal.
TestGeneratorSpringBootController::RequestBody TestGeneratorSpringBootController::requestBodyAssertionCallIfNeeded(
    const model::AnalyzeTest& test, Ref<Expression> chain) {
  RequestBody out;
  out.Chain = std::move(chain);
  const auto& f = *test.Symbol->Function;
  std::optional<std::size_t> body;
  bool contentTypeHeader = false;
  if (f.Parameters) {
    for (std::size_t i = 0; i < f.Parameters->size(); ++i) {
      const auto& p = (*f.Parameters)[i];
      if (!body && m::ContainsAnnotation(p->Annotations, springBootRequestBodyAnnotationFQNs()).second) body = i;
      contentTypeHeader = contentTypeHeader || isContentTypeHeader(*p);
    }
  }
  if (body) {
    const auto& p = (*f.Parameters)[*body];
    auto annotation = m::ContainsAnnotation(p->Annotations, springBootRequestBodyAnnotationFQNs()).first;
    bool required = !literalMemberIs(annotation, "required", "false");
    auto argument = argumentAt(test, *body);
    bool object = isTypePOJO(p->Type) || isTypeJavaBean(p->Type);
    ValueText text = valueText(argument, 0);
    // For an object only an explicit m::Nil is null, as valueText cannot describe objects. For
    // other types valueText is asked, since it also sees a null inside a boxed value.
    bool null = object ? (argument && m::As<m::Nil>(argument)) : (text.Supported && text.Null);
    auto primitive = m::As<m::TypePrimitive>(p->Type);
    auto [base, baseErr] = primitive ? std::pair<std::string, Error>{"", nullptr} : m::UnderlyingBaseType(p->Type);
    const bool string = base == "java/lang/String" || (primitive && primitive->Kind == "string");
    // Spring reads an empty body as none at all.
    const bool empty = !object && string && text.Supported && !text.Null && text.Text.empty();
    // A required body that is missing is a bad request, and no content is needed to cause it.
    if ((null || empty) && required) {
      out.Status = SpringBootControllerStatusCodeBadRequest;
      return out;
    }
    // Only an optional body gets here. The handler would see null where the path had an empty
    // string.
    if (empty) {
      refuseUnsentValue(test, p->Name, "Spring gives null for an empty body");
      return out;
    }
    // An optional null body adds no content call, but the content type below is still set.
    if (!null) {
      Ref<Expression> content;
      if (object) {
        // Jackson carries only the properties it sees.
        auto [cls, clsErr] = m::ResolveStruct(*TestGeneratorJUnit->Generator->Scope, p->Type);
        std::string skipped =
            clsErr || !cls ? "its class is unknown" : jsonSkippedField(*TestGeneratorJUnit->Generator->Scope, cls, argument);
        // A lost field matters only to a handler that reads the object; for any other the JSON is
        // sent in spite of it.
        if (!skipped.empty() && readsParameter(f, p->Name)) {
          refuseUnsentValue(test, p->Name, skipped);
          return out;
        }
        auto [statements, json] = setupStatementsForPOJORequestBody(test, *body);
        // An empty variable name is how setupStatementsForPOJORequestBody reports that the
        // parameters could not be set up.
        if (json.empty()) {
          refuseUnsentValue(test, p->Name, "its object cannot be written as JSON");
          return out;
        }
        // These statements declare the variable that content() refers to, so they must be placed
        // before the request in the test.
        out.Statements = std::move(statements);
        content = MakeNode<NameExpr>(MakeNode<SimpleName>(json));
      } else {
        // A text body is sent as it is; any other as the JSON that Jackson reads, which
        // the text of a number or truth value is.
        const bool plain = primitive || (!baseErr && JavaBoxedTypeToPrimitiveType().contains(base));
        const bool character = base == "java/lang/Character" || (primitive && primitive->Kind == "char");
        // The text 5 is valid JSON by itself, but a bare a is not, so characters are refused along
        // with values that have no text and types that are neither primitive nor boxed.
        if (!text.Supported || !plain || character) {
          refuseUnsentValue(test, p->Name, "no request body carries the " + javaName(p->Type) + " the path took");
          return out;
        }
        content = stringLiteral(text.Text);
      }
      out.Chain = callOf(out.Chain, "content", {content});
    }
  }
  // The handler's declared media type goes first, and of several the first one is used, because
  // Spring does not route a request of another type to it. Without a declaration a body is sent as
  // JSON.
  auto mapping = findAnnotationRequestHandler(f);
  if (mapping && mapping->Consumes && !mapping->Consumes->empty()) {
    out.Chain = callOf(out.Chain, "contentType", {mediaTypeExpression((*mapping->Consumes)[0])});
  } else if (body) {
    out.Chain = callOf(out.Chain, "contentType", {mediaTypeExpression("APPLICATION_JSON_VALUE")});
  } else if (contentTypeHeader) {
    out.Chain = callOf(out.Chain, "contentType", {stringLiteral("")});
  }
  return out;
}

std::pair<std::vector<Ref<Statement>>, std::string> TestGeneratorSpringBootController::setupStatementsForPOJORequestBody(
    const model::AnalyzeTest& analyzed, std::size_t bodyParameter) {
  auto& g = *TestGeneratorJUnit->Generator;
  std::shared_ptr<model::ProjectTest> test = removeNondeterminism(analyzed.Test);
  const auto& f = *analyzed.Symbol->Function;
  bool enumCompanion = isEnumCompanionMethod(*g.Scope, f);
  std::vector<std::string> names;
  // The list runs parallel to the handler's parameters, so an index into one fits the other; the
  // body's variable is later looked up this way. "@@outer" is no valid Java identifier and gets a
  // usable name.
  for (const auto& p : *f.Parameters) names.push_back(g.UniqueName(p->Name == "@@outer" ? "outerClass" : p->Name));
  std::vector<m::Ref<m::Expression>> arguments;
  if (test->Data.Arguments) arguments = *test->Data.Arguments;
  // All parameters of the handler are initialized, not just the body.
  InitializedParameters initialized = InitializeParameters(g, *f.Parameters, names, arguments, enumCompanion, test->Data.Comments);
  if (initialized.Err) {
    addProblem(initialized.Err);
    return {};
  }
  std::vector<Ref<Statement>> statements = std::move(initialized.Statements);
  springCommons.TestFileHandler->AddImport(springCommons.Setup.ObjectMapperImport(), false, false);
  // Requested after the parameters' names, so that a handler parameter called json or objectMapper
  // does not clash with these variables.
  std::string mapper = g.UniqueName("objectMapper");
  std::string json = g.UniqueName("json");
  auto declare = [](Ref<ast::Type> type, const std::string& name, Ref<Expression> init) {
    auto declaration = MakeNode<VariableDeclarationExpr>();
    declaration->Variables = std::vector<Ref<VariableDeclarator>>{MakeNode<VariableDeclarator>(type, MakeNode<SimpleName>(name), init)};
    return MakeNode<ExpressionStmt>(declaration);
  };
  auto creation = MakeNode<ObjectCreationExpr>();
  creation->Type = classType("ObjectMapper");
  // An argument list that is present but empty makes the creation a call without arguments.
  creation->Arguments.emplace();
  statements.push_back(declare(classType("ObjectMapper"), mapper, creation));
  // The request body is the variable of the body parameter itself.
  std::string bodyVariable = names[bodyParameter];
  // Produces a line such as String json = objectMapper.writeValueAsString(user); and the name of
  // that variable is returned for use as the request's content.
  statements.push_back(declare(classType("String"), json,
                               callOf(MakeNode<NameExpr>(MakeNode<SimpleName>(mapper)), "writeValueAsString",
                                      {MakeNode<NameExpr>(MakeNode<SimpleName>(bodyVariable))})));
  return {statements, json};
}

}  // namespace kelvatrix::language::java::unittest
