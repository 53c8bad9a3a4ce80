// The declaration, type and statement rules.

#include <algorithm>
#include <string>
#include <string_view>

#include "scripts/kelvatrix-lint/golang/rules.h"

namespace kelvatrix::scripts::kelvatrix_lint::golang {
namespace {

// Gives an empty list for null or another kind of node, so callers can loop without a check. The
// list is static because the function returns a reference, which must outlive the call.
const ast::NodeList& FieldsOf(const ast::Node* list) {
  static const ast::NodeList none;
  return list && list->Is(ast::NodeKind::FieldList) ? list->Children(ast::Field::FieldList_List) : none;
}

// `(int, string)` is two fields without names, `(x, y int)` one field with two. An empty list
// gives false, so `func()` has nothing unnamed.
bool HasUnnamedField(const ast::Node* list) {
  for (const ast::Node* f : FieldsOf(list)) {
    if (f && f->Children(ast::Field::Field_Names).empty()) return true;
  }
  return false;
}

// One finding per field, not per name: `a, b, c int` is reported once, at its start.
void ReportSharedTypes(const Pass& pass, const ast::Node* list) {
  for (const ast::Node* f : FieldsOf(list)) {
    if (f && f->Children(ast::Field::Field_Names).size() > 1) {
      pass.Report(f->Pos, "Instead of `x, y int` use `x int, y int`");
    }
  }
}

// Names of all result fields, an unnamed one counting as one.
std::size_t ResultCount(const ast::Node* funcType) {
  if (!funcType || !funcType->Is(ast::NodeKind::FuncType)) return 0;
  std::size_t n = 0;
  for (const ast::Node* f : FieldsOf(funcType->Child(ast::Field::FuncType_Results))) {
    // `(x, y int)` is one field and adds 2; `(int, error)` is two fields that add 1 each.
    if (f) n += std::max<std::size_t>(1, f->Children(ast::Field::Field_Names).size());
  }
  return n;
}

// The type of an expression as the checker writes it; null without a type fact.
const std::string* TypeText(const Pass& pass, const ast::Node* n) {
  if (!n || !n->Facts || !pass.Prog.Types) return nullptr;
  const ast::TypeRecord* t = pass.Prog.Types->Type(n->Facts->Type);
  // The pointer leads into the type record and is no copy, so it must not be kept longer than the
  // program's type tables.
  return t ? &t->String : nullptr;
}

// Bare returns of one function body; function literals are checked at their own node.
void ReportBareReturns(const Pass& pass, const ast::Node* body) {
  ast::Inspect(body, [&](const ast::Node& n) {
    if (n.Is(ast::NodeKind::ReturnStmt)) {
      if (n.Children(ast::Field::ReturnStmt_Results).empty()) {
        pass.Report(n.Pos, "Always explicitly specify return arguments in return statements");
      }
      return false;
    }
    // The walk does not enter function literals because their returns answer to their own result
    // list: a bare `return` inside a `func()` is fine even where the enclosing function returns a
    // value.
    return !n.Is(ast::NodeKind::CallExpr) && !n.Is(ast::NodeKind::FuncLit);
  });
}

bool IsDefaultClause(const ast::Node* clause) {
  if (!clause) return false;
  // `default:` has no node kind of its own. In a switch it is a case clause with an empty
  // expression list, in a select a clause without a communication.
  if (clause->Is(ast::NodeKind::CaseClause)) return clause->Children(ast::Field::CaseClause_List).empty();
  return clause->Is(ast::NodeKind::CommClause) && clause->Child(ast::Field::CommClause_Comm) == nullptr;
}

}  // namespace

bool DeclarationsShareType(const Pass& pass, const ast::Node& node) {
  if (node.Is(ast::NodeKind::GenDecl)) {
    if (node.Text(ast::Field::GenDecl_Tok) != "var") return true;
    for (const ast::Node* spec : node.Children(ast::Field::GenDecl_Specs)) {
      if (spec && spec->Is(ast::NodeKind::ValueSpec) && spec->Children(ast::Field::ValueSpec_Names).size() > 1) {
        // The position is that of the `var` keyword, so a parenthesised group with two offending
        // lines gives two findings at the same place.
        pass.Report(node.Number(ast::Field::GenDecl_TokPos),
                    "Instead of `var x, y int` use `var x int` and on a new line `var y int`");
      }
    }
  } else if (node.Is(ast::NodeKind::FuncDecl)) {
    // Only function declarations are looked at here; the parameters of function literals and
    // interface methods are not.
    const ast::Node* type = node.Child(ast::Field::FuncDecl_Type);
    if (type && type->Is(ast::NodeKind::FuncType)) {
      ReportSharedTypes(pass, type->Child(ast::Field::FuncType_Params));
      ReportSharedTypes(pass, type->Child(ast::Field::FuncType_Results));
    }
  }
  return true;
}

// Looks only at `:=` with a single value on the right, so `x = []string{}` and `a, b := []int{},
// []int{}` pass.
bool DoNotAllocateEmptySlice(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::AssignStmt) || node.Text(ast::Field::AssignStmt_Tok) != ":=") return true;
  const auto& rhs = node.Children(ast::Field::AssignStmt_Rhs);
  if (rhs.size() != 1 || !rhs[0] || !rhs[0]->Is(ast::NodeKind::CompositeLit)) return true;
  const ast::Node* type = rhs[0]->Child(ast::Field::CompositeLit_Type);
  if (type && type->Is(ast::NodeKind::ArrayType) && rhs[0]->Children(ast::Field::CompositeLit_Elts).empty()) {
    pass.Report(node.Pos, "Instead of `x := []string{}` use `var x []string`, to avoid unnecessary memory allocation");
  }
  return true;
}

bool FunctionParametersShouldBeNamed(const Pass& pass, const ast::Node& node) {
  if (node.Is(ast::NodeKind::FuncType)) {
    if (HasUnnamedField(node.Child(ast::Field::FuncType_Params))) {
      std::int64_t at = node.Number(ast::Field::FuncType_Func);
      // A negative position means that the type has no `func` keyword, as with a method in an
      // interface. The finding then goes to the parenthesis that opens the parameters.
      if (at < 0) {
        const ast::Node* params = node.Child(ast::Field::FuncType_Params);
        at = params ? params->Number(ast::Field::FieldList_Opening) : node.Pos;
      }
      pass.Report(at, "Instead of `int, int` use `x int, y int`");
    }
  } else if (node.Is(ast::NodeKind::InterfaceType)) {
    for (const ast::Node* entry : FieldsOf(node.Child(ast::Field::InterfaceType_Methods))) {
      const ast::Node* type = entry ? entry->Child(ast::Field::Field_Type) : nullptr;
      // Result names are asked for in interface methods alone. Entries whose type is not a
      // function type, such as embedded interfaces, are skipped.
      if (type && type->Is(ast::NodeKind::FuncType) && HasUnnamedField(type->Child(ast::Field::FuncType_Results))) {
        pass.Report(entry->Pos, "Instead of `int, int` return `x int, y int` for interfaces");
      }
    }
  }
  return true;
}

// Compares the types of the values in a constant group of at least two specs. Specs without
// values, as in an `iota` list, add nothing to compare, and without type facts there is no
// finding.
bool InconsistentEnumTypes(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::GenDecl) || node.Text(ast::Field::GenDecl_Tok) != "const") return true;
  const auto& specs = node.Children(ast::Field::GenDecl_Specs);
  if (specs.size() < 2) return true;
  const std::string* reference = nullptr;
  for (const ast::Node* spec : specs) {
    if (!spec || !spec->Is(ast::NodeKind::ValueSpec)) continue;
    for (const ast::Node* value : spec->Children(ast::Field::ValueSpec_Values)) {
      const std::string* type = TypeText(pass, value);
      if (!type) continue;
      if (!reference) {
        // The first value with a known type decides. If it is untyped, the group is left alone, so
        // `A = 1` before `B = T(2)` is accepted. With `A = T(1)` and `B = U(2)`, `T` becomes the
        // reference and `U(2)` is reported.
        if (type->starts_with("untyped ")) return false;
        reference = type;
      } else if (*type != *reference) {
        pass.Report(value->Pos, "Inconsistent types for the enum entries");
      }
    }
  }
  return false;
}

bool NoImplicitArgumentsForReturnStatement(const Pass& pass, const ast::Node& node) {
  const ast::Node* type = nullptr;
  const ast::Node* body = nullptr;
  if (node.Is(ast::NodeKind::FuncDecl)) {
    type = node.Child(ast::Field::FuncDecl_Type);
    body = node.Child(ast::Field::FuncDecl_Body);
  } else if (node.Is(ast::NodeKind::FuncLit)) {
    type = node.Child(ast::Field::FuncLit_Type);
    body = node.Child(ast::Field::FuncLit_Body);
  }
  // A function without results can only return bare, so its body is not walked. A declaration may
  // also have no body at all.
  if (body && ResultCount(type) >= 1) ReportBareReturns(pass, body);
  return true;
}

bool UseAnyForEmptyInterface(const Pass& pass, const ast::Node& node) {
  if (!node.Is(ast::NodeKind::InterfaceType) || !FieldsOf(node.Child(ast::Field::InterfaceType_Methods)).empty()) {
    return true;
  }
  std::int64_t at = node.Number(ast::Field::InterfaceType_Interface);
  // Files whose names end in `_gen.go` are exempt; the name is taken from the position of the
  // `interface` keyword.
  if (pass.File.PositionOf(at).Filename.ends_with("_gen.go")) return true;
  pass.Report(at, "Instead of `interface{}` use `any`");
  return true;
}

bool DefaultCaseClauseShouldBeLastCaseClause(const Pass& pass, const ast::Node& node) {
  const ast::Node* body = nullptr;
  if (node.Is(ast::NodeKind::SwitchStmt)) {
    body = node.Child(ast::Field::SwitchStmt_Body);
  } else if (node.Is(ast::NodeKind::SelectStmt)) {
    body = node.Child(ast::Field::SelectStmt_Body);
  }
  if (!body || !body->Is(ast::NodeKind::BlockStmt)) return true;
  const auto& clauses = body->Children(ast::Field::BlockStmt_List);
  // The bound leaves out the last clause, where a default belongs. Written as `i + 1 < size` it
  // also holds for an empty body, where `size - 1` would wrap around.
  for (std::size_t i = 0; i + 1 < clauses.size(); ++i) {
    if (IsDefaultClause(clauses[i])) pass.Report(clauses[i]->Pos, "Put default case clause always as the last case clause");
  }
  return true;
}

}  // namespace kelvatrix::scripts::kelvatrix_lint::golang
