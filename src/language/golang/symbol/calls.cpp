// Go calls: the builtins len, make, panic and append, conversions, calls of
// functions, function values, methods and package functions.

#include "language/golang/ast/predeclared.h"
#include "language/golang/symbol/transpiler.h"
#include "model/ast/predefined.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::golang::symbol {

using goast::Field;
using goast::NodeKind;
using mast::MakeNode;
using mast::Ref;

namespace {

using Expressions = std::vector<Ref<mast::Expression>>;

}  // namespace

// The callee is resolved first, by the kind of its node. When a helper sets done, its result
// already stands for the whole call, as with len(s), which becomes a cast, so it is returned
// before the arguments are looked at. Otherwise the helper's node is only the callee and becomes
// Function of the mast::Call built at the end.
Handled<Ref<mast::Expression>> Transpiler::handleCallExpression(const goast::Node& call) {
  const goast::Node* fun = call.Child(Field::CallExpr_Fun);
  if (fun == nullptr) return {nullptr, nodeError(ErrUnknownFunction, call)};
  Ref<mast::Expression> callee;
  bool done = false;
  switch (fun->Kind) {
    case NodeKind::FuncLit: {
      auto f = handleFunctionLiteral(*fun);
      if (f.Err) return {nullptr, f.Err};
      callee = f.Node;
      break;
    }
    case NodeKind::Ident: {
      auto c = handleIdentifierCall(call, *fun, done);
      if (c.Err || done) return c;
      callee = c.Node;
      break;
    }
    case NodeKind::SelectorExpr: {
      auto c = handleSelectorCallee(call, *fun, done);
      if (c.Err || done) return c;
      callee = c.Node;
      break;
    }
    // Parenthesised callees, instances of generic functions, results of calls and
    // conversions to type literals are not followed.
    default: return {nullptr, nodeError(ErrUnknownFunction, call)};
  }

  Expressions arguments;
  for (const goast::Node* a : call.Children(Field::CallExpr_Args)) {
    auto v = handleExpression(a);
    if (v.Err) return v;
    arguments.push_back(v.Node);
  }
  // Go passes the trailing values of a variadic call as one slice, so the translated list is
  // repacked to one entry per parameter. With sum(base int, xs ...int), sum(1, 2, 3) turns [1, 2,
  // 3] into [1, composite [2, 3]], and sum(1) gets nil as its second argument. This works on
  // translated nodes, so it has to follow the loop above.
  if (const goast::TypeRecord* signature = typeOf(*fun); signature && signature->Kind == "signature" &&
                                                          signature->Variadic) {
    auto boxed = boxParametersForVariadic(*signature, call, arguments);
    if (boxed.Err) return {nullptr, boxed.Err};
    arguments = std::move(boxed.Node);
  }
  auto c = MakeNode<mast::Call>();
  c->Function = callee;
  // Arguments is left untouched for a call without any, so readers of the node must expect it to
  // be unset.
  if (!arguments.empty()) c->Arguments = std::move(arguments);
  c->SetCompactFileRange(location(&call));
  return {c, nullptr};
}

// Tells a string conversion that encodes a code point from one that is an ordinary cast. Both
// types are reduced to basic kinds first, so with type Letter rune, string(Letter(65)) is judged
// by kind 5 and gives true. A missing type record gives false, and the caller then builds the
// plain cast.
bool Transpiler::isRuneToString(const goast::Node& call, const goast::Node& argument) const {
  const goast::TypeTables* tables = types();
  const goast::TypeRecord* result = typeOf(call);
  const goast::TypeRecord* from = typeOf(argument);
  // Looks through a named type to its underlying record. A null record stays null, and a named one
  // stays named without tables; the basic check below turns both down.
  auto underlying = [&](const goast::TypeRecord* t) {
    return t && t->Kind == "named" && tables ? tables->Type(t->Underlying) : t;
  };
  result = underlying(result);
  from = underlying(from);
  if (!result || !from || result->Kind != "basic" || from->Kind != "basic") return false;
  // go/types basic kinds: String 17; Int8..Int32 3..5, Uint8..Uint32 8..10, an untyped rune 21.
  const Int k = from->BasicKind;
  return result->BasicKind == 17 && ((k >= 3 && k <= 5) || (k >= 8 && k <= 10) || k == 21);
}

// Tries the builtins, then a conversion, then an ordinary callee. With done true the result is the
// finished expression; with done false it is only the callee, and handleCallExpression still has
// to translate the arguments.
Handled<Ref<mast::Expression>> Transpiler::handleIdentifierCall(const goast::Node& call, const goast::Node& ident,
                                                                bool& done) {
  const auto& args = call.Children(Field::CallExpr_Args);
  std::string name(ident.Text(Field::Ident_Name));
  auto range = location(&call);
  // Set before any work so that every early return below, errors included, counts as finished.
  // Only the path that ends in a plain callee resets it.
  done = true;
  // The four builtins, unless a declaration shadows their name.
  const bool builtin = isPredeclared(ident);
  if (name == "len" && builtin) {
    // The count is checked before args[0] is read; the other builtins and the conversion below do
    // the same with their own limits.
    if (args.size() != 1) return {nullptr, nodeError(ErrExactlyOneArgumentAllowed, call)};
    auto x = handleExpression(args[0]);
    if (x.Err) return x;
    // The cast gives the length Go's int type: len(s) becomes cast(len(s), reference(int)).
    auto cast = MakeNode<mast::ExpressionCast>();
    cast->X = unary("len", x.Node, {});
    cast->Type = goast::TypeInt();
    cast->SetCompactFileRange(range);
    return {cast, nullptr};
  }
  if (name == "make" && builtin) {
    // Only a type with a length is translated, as in make([]int, n). make(map[string]int) has one
    // argument and make([]int, 0, 10) has three, so both are refused here.
    if (args.size() != 2) return {nullptr, nodeError(ErrUnsupportedAllocation, call)};
    auto type = handleType(args[0]);
    if (type.Err) return {nullptr, type.Err};
    auto length = handleExpression(args[1]);
    if (length.Err) return length;
    auto m = MakeNode<mast::Make>();
    m->Type = type.Node;
    m->Length = length.Node;
    m->SetCompactFileRange(range);
    return {m, nullptr};
  }
  if (name == "panic" && builtin) {
    if (args.size() != 1) return {nullptr, nodeError(ErrCallHasIncorrectAmountOfParameters, call)};
    auto x = handleExpression(args[0]);
    if (x.Err) return x;
    // A call of a function that throws the value, so the panic is a call like any
    // other where calls are expected.
    auto thrown = MakeNode<mast::Throw>();
    thrown->Expression = x.Node;
    thrown->SetCompactFileRange(range);
    auto body = MakeNode<mast::StatementBlock>();
    body->List = std::vector<Ref<mast::Statement>>{thrown};
    auto f = MakeNode<mast::Function>();
    f->Body = body;
    auto c = MakeNode<mast::Call>();
    c->Function = f;
    return {c, nullptr};
  }
  if (name == "append" && builtin) {
    if (args.size() < 2) return {nullptr, nodeError(ErrUnsupportedAppendArguments, call)};
    auto a = MakeNode<mast::Append>();
    for (std::size_t i = 0; i < args.size(); ++i) {
      auto v = handleExpression(args[i]);
      if (v.Err) return v;
      // The first argument is the collection, the rest are its new elements: append(s, 1, 2) gives
      // Collection s and Elements [1, 2]. The size check above guarantees that Elements is filled.
      if (i == 0) {
        a->Collection = v.Node;
      } else {
        if (!a->Elements) a->Elements.emplace();
        a->Elements->push_back(v.Node);
      }
    }
    a->SetCompactFileRange(range);
    return {a, nullptr};
  }

  const goast::TypeTables* tables = types();
  const goast::ObjectRecord* object = tables && ident.Facts ? tables->Object(ident.Facts->Use) : nullptr;
  Ref<mast::Type> target;
  bool qualify = false;
  // An object with a package is declared in Go source. Names without one, such as int64 or cap,
  // belong to the language itself and are handled in the else branch.
  if (object != nullptr && !object->Pkg.empty()) {
    // Functions and types (also those of other files of the package) take the
    // package path; variables, parameters and constants stay as written.
    const goast::ScopeObject* parsed = nullptr;
    // The index points into the scope objects of this file. Out of range, or without a File,
    // parsed stays null and the name is qualified as well.
    std::int64_t index = ident.Number(Field::Ident_Obj);
    if (File && index >= 0 && index < static_cast<std::int64_t>(File->ScopeObjects().size())) {
      parsed = &File->ScopeObjects()[static_cast<std::size_t>(index)];
    }
    qualify = parsed == nullptr || parsed->Kind == "func" || parsed->Kind == "type";
    if (qualify) name = qualified(name);
  } else {
    const goast::TypeRecord* type = object && tables ? tables->Type(object->Type) : nullptr;
    const auto& table = goast::GoPrimitiveTypeToSymbolicType();
    // The lookup goes by the string of the object's type, so int64(x) finds its primitive. The
    // remaining builtins, such as cap and new, have no entry and end in the error below.
    auto found = type ? table.find(type->String) : table.end();
    if (found == table.end()) return {nullptr, nodeError(ErrTypeNotDefined, ident)};
    target = found->second;
  }
  // Only a type name converts: a variable of a named function type is called.
  if (target || (object != nullptr && object->Kind == "type")) {
    if (args.size() != 1) return {nullptr, nodeError(ErrExactlyOneArgumentAllowed, call)};
    auto x = handleExpression(args[0]);
    if (x.Err) return x;
    // No target yet means a type declared in a package. Its name was qualified above, so
    // Celsius(x) in package ca becomes cast(x, reference(ca/Celsius)).
    if (!target) {
      auto reference = MakeNode<mast::TypeReference>();
      reference->Name = name;
      target = reference;
    }
    if (isRuneToString(call, *args[0])) {
      // Go's string(r): the UTF-8 form of the code point, not a numeric cast.
      auto code = MakeNode<mast::ExpressionCast>();
      code->X = x.Node;
      code->Type = mast::TypeCharacter32;
      code->SetCompactFileRange(range);
      auto convert = MakeNode<mast::ExpressionConvert>();
      convert->X = code;
      convert->Type = target;
      convert->SetCompactFileRange(range);
      return {convert, nullptr};
    }
    auto cast = MakeNode<mast::ExpressionCast>();
    cast->X = x.Node;
    cast->Type = target;
    cast->SetCompactFileRange(range);
    return {cast, nullptr};
  }
  done = false;
  if (qualify) {
    auto id = MakeNode<mast::Identifier>();
    id->Name = name;
    // The node stands for the name alone, so it takes the identifier's range and not that of the
    // call.
    id->SetCompactFileRange(location(&ident));
    return {id, nullptr};
  }
  // A function value: a package-level variable is spelled as declared, as it is
  // wherever else it is used.
  return handleIdentifier(ident);
}

// Translates the selector as an expression first, then corrects it for use as a callee. A method
// call keeps the select node, and a package function is replaced by an identifier that carries its
// import path.
Handled<Ref<mast::Expression>> Transpiler::handleSelectorCallee(const goast::Node& call, const goast::Node& sel,
                                                                bool& done) {
  auto translated = handleSelectorExpression(sel);
  if (translated.Err) return translated;
  // An Unsupported node replaces the whole call, so the arguments are not translated.
  done = mast::IsA<mast::Unsupported>(*translated.Node);
  if (done) return translated;
  const goast::TypeTables* tables = types();
  std::string name(sel.Child(Field::SelectorExpr_Sel)->Text(Field::Ident_Name));
  // A recorded selection means a field or method of a value. Go's type checker records none for a
  // qualified name such as lib.Double, which goes on to the package part below.
  if (sel.Facts && sel.Facts->Selection && tables) {
    const goast::TypeRecord* receiver = tables->Type(sel.Facts->Selection->Recv);
    if (receiver == nullptr || (receiver->Kind != "pointer" && receiver->Kind != "named")) {
      return {nullptr, NewInternalError(ErrUnsupportedType, reflect::Any(receiver ? receiver->String : readable(sel)))};
    }
    auto selection = mast::As<mast::ExpressionSelect>(translated.Node);
    if (receiver->Kind == "named" && selection) {
      // A pointer-receiver method called on a value receives its address.
      const goast::TypeRecord* origin = receiver->Origin >= 0 ? tables->Type(receiver->Origin) : nullptr;
      // An instance of a generic type uses the method list of the type it was made from; when that
      // record is absent, its own list serves.
      const auto& methods = origin ? origin->Methods : receiver->Methods;
      for (const auto& m : methods) {
        if (m.Name != name || !m.PointerReceiver) continue;
        // Go takes this address implicitly, the model needs it written out. With a pointer
        // receiver on Inc, c.Inc() becomes select(&(c), Inc), while p.Inc() on a pointer p and
        // c.Get() with a value receiver stay as they are. The node is changed in place, so
        // returning translated below includes the change.
        auto element = selection->Element;
        selection->Element = unary("&", element, element ? element->EmbeddedCompactFileRange() : mast::location::CompactFileRange{});
        break;
      }
    }
    return translated;
  }
  const goast::Node* x = sel.Child(Field::SelectorExpr_X);
  if (x == nullptr || !x->Is(NodeKind::Ident)) return {nullptr, nodeError(ErrNotAnIdentifier, sel)};
  const goast::ObjectRecord* object = tables && x->Facts ? tables->Object(x->Facts->Use) : nullptr;
  if (object == nullptr || object->Kind != "package") return {nullptr, nodeError(ErrNotAPackage, sel)};
  // An ImportedPath of "." names no package by itself, so ImportedName is used instead. lib.Double
  // gives lib/Double; an empty path leaves the bare name.
  std::string path = object->ImportedPath == "." ? object->ImportedName : object->ImportedPath;
  auto id = MakeNode<mast::Identifier>();
  id->Name = path.empty() ? name : path + "/" + name;
  id->SetCompactFileRange(location(x));
  return {id, nullptr};
}

}  // namespace kelvatrix::language::golang::symbol
