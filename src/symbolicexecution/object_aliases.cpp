#include "symbolicexecution/object_aliases.h"

#include <optional>

#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/problem.h"
#include "symbolicexecution/errors.h"
#include "symbolicexecution/handle_exceptions.h"
#include "symbolicexecution/receiver_construction.h"

namespace kelvatrix::symbolicexecution {

namespace {

constexpr std::string_view kAnyElement = "[]";

struct Place {
  ObjectPlace place;
  // The root is a local variable's version (`place.root` is then its SSA name).
  bool local = false;
  // The root is a global (a static field).
  bool global = false;
};

// The root and fields of a chain of selections, elements and dereferences.
std::optional<Place> PlaceOf(const ast::Ref<ast::Expression>& e) {
  std::vector<std::string> fields;
  ast::Ref<ast::Expression> at = e;
  while (at) {
    if (auto sel = ast::As<ast::ExpressionSelect>(at)) {
      fields.push_back(sel->Selector);
      at = sel->Element;
    } else if (auto index = ast::As<ast::ExpressionIndex>(at)) {
      fields.emplace_back(kAnyElement);
      at = index->Element;
    } else if (auto u = ast::As<ast::ExpressionUnary>(at); u && u->Operator == "*") {
      at = u->X;
    } else if (auto cast = ast::As<ast::ExpressionCast>(at); cast && cast->Type && ast::IsA<ast::TypePointer>(*cast->Type)) {
      // A reference cast names the object it casts.
      at = cast->X;
    } else {
      break;
    }
  }
  Place out;
  out.place.fields.assign(fields.rbegin(), fields.rend());
  if (auto r = ast::As<VariableReference>(at)) {
    out.place.root = nameOfSSAVariableName(r->Reference);
    return out;
  }
  auto v = ast::As<ast::Variable>(at);
  if (!v) return std::nullopt;
  std::string plain = nameOfSSAVariableName(v->Name);
  // Memory objects and globals are places of their own; a local is one version.
  if (plain.starts_with("@m") || plain.find('/') != std::string::npos) {
    out.place.root = plain;
    out.global = !plain.starts_with("@m");
  } else {
    out.place.root = v->Name;
    out.local = true;
  }
  return out;
}

bool IsObjectReference(Path& path, const ast::Ref<ast::Expression>& e) {
  if (!e) return false;
  ast::Ref<ast::Type> type;
  if (auto r = ast::As<VariableReference>(e)) {
    type = r->Type;
  } else {
    auto [t, err] = e->ExpressionType(path.scope);
    if (err) return false;
    type = t;
  }
  auto [resolved, err] = ast::resolve(path.scope, type, ast::kAliasesAndVariadic);
  if (err || !resolved) return false;
  if (auto a = ast::As<ast::TypeArray>(resolved)) return a->Size == 0;
  return ast::IsA<ast::TypePointer>(*resolved);
}

// Whether a write to `target` changes an object inside the copy taken at `copied`:
// the written object lies at or below the copied one.
bool WritesBelow(const ObjectPlace& target, const ObjectPlace& copied) {
  if (target.root != copied.root || target.fields.size() <= copied.fields.size()) return false;
  for (std::size_t i = 0; i < copied.fields.size(); ++i) {
    const auto& a = target.fields[i];
    const auto& b = copied.fields[i];
    if (a != b && a != kAnyElement && b != kAnyElement) return false;
  }
  return true;
}

Error AliasWrite() {
  auto p = std::make_shared<Problem>();
  p->Err = ErrUnsupportedWriteThroughAlias;
  p->Severity = ProblemSeverityUnsupported;
  return p;
}

Error CycleWrite() {
  auto p = std::make_shared<Problem>();
  p->Err = ErrUnsupportedObjectCycle;
  p->Severity = ProblemSeverityUnsupported;
  return p;
}

// A local's own object (not a copy) is named by the local's name, as its versions change.
std::string OwnObjectRoot(const std::string& version) { return "local:" + nameOfSSAVariableName(version); }

// Where the object reference `value` was read from, through the locals that hold
// copies: none for a whole memory object, a global's or a local's own value, and an
// empty root where a copy's origin is not known.
std::optional<ObjectPlace> SourceOf(Path& path, const Place& place) {
  if (!place.local) {
    if (place.place.fields.empty()) return std::nullopt;
    return place.place;
  }
  auto copy = path.objectCopies.find(place.place.root);
  if (copy == path.objectCopies.end()) {
    if (place.place.fields.empty()) return std::nullopt;
    ObjectPlace own = place.place;
    own.root = OwnObjectRoot(own.root);
    return own;
  }
  if (copy->second.root.empty()) return ObjectPlace{};
  ObjectPlace out = copy->second;
  out.fields.insert(out.fields.end(), place.place.fields.begin(), place.place.fields.end());
  return out;
}

// The part of an object that an inherited method runs on ("@p/Box" of a Shelf): the
// call writes it back when it returns.
bool IsInheritedPart(const ast::Ref<ast::Expression>& value) {
  ast::Ref<ast::Expression> at = value;
  if (auto u = ast::As<ast::ExpressionUnary>(at); u && (u->Operator == "*" || u->Operator == "&")) at = u->X;
  auto sel = ast::As<ast::ExpressionSelect>(at);
  return sel && sel->Selector.starts_with("@") && !sel->Selector.starts_with("@@");
}

// Whether a variable of object type initialised with `value` holds a copy of an
// object that something else holds too; a new object and an alias do not.
bool CopiesAnObject(Path& path, const ast::Ref<ast::Expression>& value) {
  if (!value || ast::IsA<VariableReference>(*value) || ast::IsA<ast::Nil>(*value)) return false;
  if (IsInheritedPart(value)) return false;
  if (ast::IsA<ast::LiteralComposite>(*value)) return false;
  if (auto u = ast::As<ast::ExpressionUnary>(value); u && u->Operator == "&" && ast::IsA<ast::LiteralComposite>(*u->X)) {
    return false;
  }
  if (auto v = ast::As<ast::Variable>(value)) return path.objectCopies.count(v->Name) > 0;
  auto place = PlaceOf(value);
  return place && !place->place.fields.empty() && IsObjectReference(path, value);
}

// A reference read out of a place (`c.head`) into the local version `holder` (none:
// into a field or element), or a memory object stored into a place.
void NoteCopiedPlace(Path& path, const ast::Ref<ast::Expression>& value, bool storedIntoPlace,
                     const std::string& holder) {
  if (!value || IsInheritedPart(value) || !IsObjectReference(path, value)) return;
  auto place = PlaceOf(value);
  if (!place) return;
  std::optional<ObjectPlace> source;
  if (!place->local && place->place.fields.empty()) {
    // A whole object: copied only when it goes into a field or element.
    if (storedIntoPlace) source = place->place;
  } else {
    source = SourceOf(path, *place);
  }
  if (!source || source->root.empty()) return;
  source->holder = holder;
  path.copiedPlaces.push_back(std::move(*source));
}

void NoteVersion(Path& path, const ast::Ref<ast::Variable>& variable, const ast::Ref<ast::Expression>& value) {
  if (!variable) return;
  if (!CopiesAnObject(path, value)) {
    path.objectCopies.erase(variable->Name);
    return;
  }
  ObjectPlace from;
  if (auto place = PlaceOf(value)) {
    if (auto source = SourceOf(path, *place)) from = std::move(*source);
  }
  path.objectCopies[variable->Name] = std::move(from);
}

}  // namespace

Error noteObjectWrite(Path& path, const ast::Ref<ast::Expression>& target, const ast::Ref<ast::Expression>& value) {
  auto place = PlaceOf(target);
  if (!place) return nullptr;
  bool intoPlace = !place->place.fields.empty();
  if (intoPlace) {
    ObjectPlace written = place->place;
    if (place->local) {
      auto copy = path.objectCopies.find(place->place.root);
      if (copy != path.objectCopies.end()) {
        // Only a receiver whose object goes back where it came from writes there.
        if (!path.writtenBackReceivers.count(place->place.root) || copy->second.root.empty()) return AliasWrite();
        written = copy->second;
        written.fields.insert(written.fields.end(), place->place.fields.begin(), place->place.fields.end());
      } else {
        written.root = OwnObjectRoot(written.root);
      }
    }
    // An object stored into itself, or into an object it holds, would refer to itself:
    // the model holds it by value, a copy that ends where the cycle closes.
    const reflect::Any* checking = path.Stash(std::string(kStashConstructorCheck));
    if ((!checking || checking->IsNil()) && IsObjectReference(path, value)) {
      if (auto stored = PlaceOf(value)) {
        std::optional<ObjectPlace> source =
            !stored->local && stored->place.fields.empty() ? std::optional(stored->place) : SourceOf(path, *stored);
        if (source && !source->root.empty() && WritesBelow(written, *source)) return CycleWrite();
      }
    }
    // A copy in a field is refused now; one in a local only when it is read again.
    for (const auto& copied : path.copiedPlaces) {
      if (!WritesBelow(written, copied) || path.writtenBackReceivers.count(copied.holder)) continue;
      if (copied.holder.empty()) return AliasWrite();
      path.staleCopies.insert(copied.holder);
    }
  } else if (place->global) {
    intoPlace = true;
  }
  // A local's new version records its copy itself (`noteObjectDeclaration`); a
  // receiver going back to where it was read from is that place's own object again.
  auto receiver = ast::As<ast::Variable>(value);
  if (receiver && path.writtenBackReceivers.count(receiver->Name)) return nullptr;
  if (intoPlace) NoteCopiedPlace(path, value, true, "");
  return nullptr;
}

Error withLocationOf(Path& path, const ast::Ref<ast::Node>& node, const Error& err) {
  const Problem* problem = AsProblem(err);
  if (!problem || problem->HasLocation()) return err;
  if (!ContainsError(err, ErrUnsupportedWriteThroughAlias) && !ContainsError(err, ErrUnsupportedArrayCast) &&
      !ContainsError(err, ErrUnsupportedObjectCycle)) {
    return err;
  }
  auto [range, rerr] = rangeOfNode(path, node);
  if (rerr || range.Start == ast::location::NoFileLocation) return err;
  auto located = std::make_shared<Problem>(*problem);
  located->File = range.Start.File;
  located->Location = range;
  return located;
}

void noteWrittenBackReceiver(Path& path, const ast::Ref<ast::Expression>& declared) {
  if (auto v = ast::As<ast::Variable>(declared)) path.writtenBackReceivers.insert(v->Name);
}

Error checkObjectRead(Path& path, const ast::Ref<ast::Variable>& variable) {
  if (variable && path.staleCopies.count(variable->Name)) return AliasWrite();
  return nullptr;
}


void noteObjectDeclaration(Path& path, const ast::Ref<ast::Variable>& variable, const ast::Ref<ast::Expression>& value) {
  NoteCopiedPlace(path, value, false, variable ? variable->Name : "");
  NoteVersion(path, variable, value);
}

}  // namespace kelvatrix::symbolicexecution
