// Go type expressions as model types, and the variables of Go field lists.

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/transpiler.h"
#include "mathutil/go_int.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using mast::MakeNode;
using mast::Ref;
using goast::Field;
using goast::NodeKind;

namespace {

/// The import path that stands for a package in symbol paths ("." by its name).
std::string packagePathOf(const std::string& path, const std::string& name) { return path == "." ? name : path; }

// An empty path yields the bare name, so `join("", "T")` is `T` while `join("a/b", "T")` is
// `a/b/T`.
std::string join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "/" + std::string(name);
}

}  // namespace

// A missing expression is no error: it gives a null type with a null error, and callers store that
// type as it is. The Nesting object lives for the duration of the call, so the depth check covers
// the whole recursion below it.
Handled<Ref<mast::Type>> Transpiler::handleType(const goast::Node* expr) {
  if (expr == nullptr) return {nullptr, nullptr};
  Nesting nesting(*this);
  if (Error e = nesting.TooDeep(*expr)) return {nullptr, e};
  return dispatchType(*expr);
}

// Entered from handleType once the depth check has passed. Component types go back through
// handleType, not straight here, so that the check runs again at each level of a type such as
// `map[string][]*T`.
Handled<Ref<mast::Type>> Transpiler::dispatchType(const goast::Node& node) {
  const goast::Node* expr = &node;
  switch (expr->Kind) {
    case NodeKind::ArrayType: return handleArrayType(*expr);
    // `...int` becomes a variadic parameter type wrapped around an array type of `int`. The array
    // has no Size, the same form that handleArrayType gives a slice.
    case NodeKind::Ellipsis: {
      auto [elt, err] = handleType(expr->Child(Field::Ellipsis_Elt));
      if (err) return {nullptr, err};
      auto array = MakeNode<mast::TypeArray>();
      array->Type = elt;
      array->IndexType = goast::IndexType();
      auto variadic = MakeNode<mast::TypeVariadicParameter>();
      variadic->Type = array;
      variadic->SetCompactFileRange(location(expr));
      return {variadic, nullptr};
    }
    case NodeKind::FuncType: {
      // The parameters of a function type need no names (func(int) int).
      mast::List<Ref<mast::Variable>> parameters;
      if (const goast::Node* fields = expr->Child(Field::FuncType_Params)) {
        for (const goast::Node* field : fields->Children(Field::FieldList_List)) {
          auto vars = handleField(*field);
          if (vars.Err) return {nullptr, vars.Err};
          for (auto& v : vars.Node) {
            // handleField leaves the name empty for a field without names, so `func(int, string)`
            // arrives here as two unnamed variables and both become `_`. The renameRepeatedBlanks
            // call below therefore has to come after this, once parameters and returns are both in
            // the function.
            if (v->Name.empty()) v->Name = "_";
          }
          // The list is optional and is created with the first field, so `func()` leaves
          // Parameters unset instead of empty.
          if (!parameters) parameters.emplace();
          parameters->insert(parameters->end(), vars.Node.begin(), vars.Node.end());
        }
      }
      auto results = handleFunctionReturns(expr->Child(Field::FuncType_Results));
      if (results.Err) return {nullptr, results.Err};
      auto f = MakeNode<mast::Function>();
      f->Modifier = mast::ModifierFunctionType;
      f->Parameters = std::move(parameters);
      f->Returns = std::move(results.Node);
      renameRepeatedBlanks(*f);
      f->SetCompactFileRange(location(expr));
      return {f, nullptr};
    }
    case NodeKind::Ident: return handleIdentifierType(*expr);
    case NodeKind::MapType: {
      auto key = handleType(expr->Child(Field::MapType_Key));
      // Each enclosing map, pointer or array adds its own source text to the error, so a failure
      // deep inside a type can be followed outwards.
      if (key.Err) return {nullptr, NewInternalError(key.Err, reflect::Any(readable(*expr)))};
      auto value = handleType(expr->Child(Field::MapType_Value));
      if (value.Err) return {nullptr, NewInternalError(value.Err, reflect::Any(readable(*expr)))};
      auto m = MakeNode<mast::TypeMap>();
      m->KeyType = key.Node;
      m->ValueType = value.Node;
      m->SetCompactFileRange(location(expr));
      return {m, nullptr};
    }
    case NodeKind::SelectorExpr: return handleSelectorType(*expr);
    case NodeKind::StarExpr: {
      auto pointee = handleType(expr->Child(Field::StarExpr_X));
      if (pointee.Err) return {nullptr, NewInternalError(pointee.Err, reflect::Any(readable(*expr)))};
      auto p = MakeNode<mast::TypePointer>();
      p->Type = pointee.Node;
      p->SetCompactFileRange(location(expr));
      return {p, nullptr};
    }
    default: return {nullptr, nodeError(ErrUnknownType, *expr)};
  }
}

// Without a length the result is a slice: Size stays unset. With one, as in `[4]int`, the element
// is converted first, then the length is read and stored as Size 4.
Handled<Ref<mast::Type>> Transpiler::handleArrayType(const goast::Node& array) {
  auto elt = handleType(array.Child(Field::ArrayType_Elt));
  if (elt.Err) return {nullptr, NewInternalError(elt.Err, reflect::Any(readable(array)))};
  auto a = MakeNode<mast::TypeArray>();
  a->Type = elt.Node;
  a->IndexType = goast::IndexType();
  if (const goast::Node* len = array.Child(Field::ArrayType_Len)) {
    auto n = handleExpression(len);
    if (n.Err) return {nullptr, NewInternalError(n.Err, reflect::Any(readable(array)))};
    // The length may be any expression that handleExpression turns into a literal. For one that
    // isn't written as a basic literal, the digits come from the literal's Value below; anything
    // that doesn't reduce to a literal is refused.
    auto literal = mast::As<mast::Literal>(n.Node);
    if (!literal) return {nullptr, nodeError(ErrUnsupportedTypeArray, array)};
    // The length as written: only plain decimal lengths are taken.
    std::string written = len->Is(NodeKind::BasicLit) && File ? File->SourceValue(*len) : literal->Value;
    // Parsing in base 10 works on the characters taken above, so a length written `0x10` arrives
    // as those four characters and not as 16.
    auto size = mathutil::ParseGoUint(written, 10, 64);
    if (size.err) return {nullptr, NewInternalError(size.err, reflect::Any(readable(array)))};
    // `[0]int` is refused, which means that a Size that is set is at least 1.
    if (size.value == 0) return {nullptr, nodeError(ErrUnsupportedTypeArray, array)};
    a->Size = size.value;
  }
  a->SetCompactFileRange(location(&array));
  return {a, nullptr};
}

// Tries three sources in order: the written name alone when type checking is off, then the type
// checker's object if it belongs to a package, and finally the scope. A type `T` of package `a/b`
// becomes a reference to `a/b/T`.
Handled<Ref<mast::Type>> Transpiler::handleIdentifierType(const goast::Node& ident) {
  std::string name(ident.Text(Field::Ident_Name));
  if (TypeCheckDisabled()) {
    auto r = MakeNode<mast::TypeReference>();
    r->Name = name;
    return {r, nullptr};
  }
  const goast::TypeTables* tables = types();
  // A recorded use wins over a definition; a negative Use means that the identifier has none, as
  // where a type's name is being declared. Predeclared types such as `int` belong to no package
  // and so fall through to the scope lookup.
  const goast::ObjectRecord* object =
      tables && ident.Facts ? tables->Object(ident.Facts->Use >= 0 ? ident.Facts->Use : ident.Facts->Def) : nullptr;
  if (object != nullptr && !object->Pkg.empty()) {
    auto r = MakeNode<mast::TypeReference>();
    r->Name = join(packagePathOf(object->Pkg, object->PkgName), name);
    return {r, nullptr};
  }
  auto [found, err] = Scope().GetType(name);
  if (err) {
    // These three are valid Go types, so when the scope has no entry for them the error says
    // unsupported. For other names the lookup error is passed on as it is.
    if (name == "uintptr" || name == "complex64" || name == "complex128") {
      return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(name))};
    }
    return {nullptr, err};
  }
  // A named type is returned as a reference by name, so its definition isn't embedded at the place
  // of use. Other types are returned as found.
  if (found && found->IsFamily(mast::Family::TypeNamed)) {
    auto r = MakeNode<mast::TypeReference>();
    r->Name = found->TypeName();
    return {r, nullptr};
  }
  return {found, nullptr};
}

// Handles `pkg.Type` only, so the left side must be a plain identifier. With type checking off the
// qualifier is used as written: `m.T` gives `m/T` even if `m` is a local alias of a longer import
// path.
Handled<Ref<mast::Type>> Transpiler::handleSelectorType(const goast::Node& sel) {
  const goast::Node* x = sel.Child(Field::SelectorExpr_X);
  const goast::Node* s = sel.Child(Field::SelectorExpr_Sel);
  if (x == nullptr || !x->Is(NodeKind::Ident) || s == nullptr) return {nullptr, nodeError(ErrNotAnIdentifier, sel)};
  std::string name(s->Text(Field::Ident_Name));
  if (TypeCheckDisabled()) {
    auto r = MakeNode<mast::TypeReference>();
    r->Name = std::string(x->Text(Field::Ident_Name)) + "/" + name;
    return {r, nullptr};
  }
  // Go's type checker records a selection for a field or method access on a value, not for a
  // package-qualified name, so its presence rules out a type from a package.
  if (sel.Facts && sel.Facts->Selection) return {nullptr, nodeError(ErrUnknownType, sel)};
  const goast::TypeTables* tables = types();
  const goast::ObjectRecord* object = tables && x->Facts ? tables->Object(x->Facts->Use) : nullptr;
  if (object == nullptr || object->Kind != "package") return {nullptr, nodeError(ErrNotAPackage, sel)};
  std::string path = packagePathOf(object->ImportedPath, object->ImportedName);
  auto known = Scope().Get(path);
  // A type from a package that the scope holds as unsupported is not an error here. It becomes an
  // unsupported type that keeps its full name and location, so the conversion around it can go on.
  if (known && (mast::IsA<mast::TypeUnsupported>(*known) || mast::IsA<mast::Unsupported>(*known))) {
    auto u = MakeNode<mast::TypeUnsupported>();
    u->Name = path + "/" + name;
    u->SetCompactFileRange(location(&sel));
    return {u, nullptr};
  }
  auto r = MakeNode<mast::TypeReference>();
  r->Name = join(path, name);
  return {r, nullptr};
}

// `a, b int` gives two variables that hold the same converted type node. A field without names,
// such as an unnamed function parameter, gives a single variable with an empty name and no
// location, and the caller decides what to call it.
Handled<std::vector<Ref<mast::Variable>>> Transpiler::handleField(const goast::Node& field) {
  std::vector<const goast::Node*> names = field.Children(Field::Field_Names);
  auto type = handleType(field.Child(Field::Field_Type));
  if (type.Err) return {{}, type.Err};
  std::vector<Ref<mast::Variable>> out;
  if (names.empty()) {
    auto v = MakeNode<mast::Variable>();
    v->Type = type.Node;
    out.push_back(v);
    return {std::move(out), nullptr};
  }
  for (const goast::Node* n : names) {
    auto v = MakeNode<mast::Variable>();
    v->Name = std::string(n->Text(Field::Ident_Name));
    v->Type = type.Node;
    v->SetCompactFileRange(location(n));
    out.push_back(v);
  }
  return {std::move(out), nullptr};
}

// The names are checked before the type is converted, so an unnamed parameter reports its own
// error even if its type would fail too. Function types call handleField directly because names
// are optional there.
Handled<std::vector<Ref<mast::Variable>>> Transpiler::handleParameter(const goast::Node& field) {
  if (field.Children(Field::Field_Names).empty()) return {{}, nodeError(ErrParameterMustHaveAName, field)};
  return handleField(field);
}

}  // namespace kelvatrix::language::golang::symbol
