// Java annotation types: abstract annotation interfaces whose elements are functions,
// the element's default value as its body.

#include "language/java/symbol/handler_exit.h"
#include "language/java/symbol/transpiler.h"
#include "log/log.h"
#include "model/ast/naming.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

constexpr uint32_t kAnnotationTypeKeywords = 657;
constexpr uint32_t kAnnotationElementKeywords = 149;
const mast::Modifier kAnnotationType = mast::ModifierAbstract | mast::ModifierAnnotation | mast::ModifierInterface;

}  // namespace

// Builds the struct for the annotation type, registers it with its parent and then declares its
// elements, which need the struct as their parent. A modifier or type-stack failure goes back to
// the caller as an error; a failing element is recorded as a problem and the remaining members are
// still handled.
Handled<Ref<mast::Declaration>> Transpiler::handleAnnotationDeclarationSignature(
    language::Context& ctx, const Ref<mast::Declaration>& parent, const jast::Ref<jast::AnnotationDeclaration>& d) {
  const std::string simple = d->Name ? d->Name->Identifier : "";
  log::Debugf("Handle signature for annotation %q", simple);
  HandlerExit exit(*this, reflect::Any(describe(d.get())));
  auto modifier = handleModifier(ctx, d->Modifiers, mast::ModifierVisibilityPackagePrivate, kAnnotationTypeKeywords,
                                 true, currentMaxVisibility());
  if (modifier.Err) return {nullptr, modifier.Err};
  auto ts = MakeNode<mast::TypeStruct>();
  ts->Name = mast::JoinDeclarationAndIdentifier(parent, simple);
  // The three kind flags are added whatever the source says, so `@interface Ann {}` is abstract
  // without the keyword.
  ts->Modifier = modifier.Node | kAnnotationType;
  ts->SetCompactFileRange(location(ctx, d->Range));
  if (Error err = exit.PushType(ts)) return {nullptr, err};
  addIdentifier(parent, ts);
  // A failed registration is recorded here, and the result then carries neither a node nor an
  // error. A caller must therefore check the node as well and must not report the failure a second
  // time.
  if (Error err = addDeclaration(ctx, parent, ts, d)) {
    addProblem(ctx, err);
    return {};
  }
  for (const auto& member : d->Members.value_or(std::vector<jast::Ref<jast::BodyDeclaration>>{})) {
    if (auto element = jast::As<jast::AnnotationMemberDeclaration>(member)) {
      if (Error err = handleAnnotationMemberDeclarationSignature(ctx, ts, element)) addProblem(ctx, err);
    } else if (!jast::As<jast::ClassOrInterfaceDeclaration>(member) && !jast::As<jast::EnumDeclaration>(member) &&
               !jast::As<jast::FieldDeclaration>(member)) {
      // Nested types and constants of an annotation type are not declared; anything
      // else has no place in one.
      addProblem(ctx, nodeError(ErrUnsupportedASTNode, member.raw()));
    }
  }
  return {ts, nullptr};
}

// Declares an element as a function of the annotation type. This step settles the name, modifiers
// and location; the default value is translated later by handleAnnotationMemberDeclarationBody.
Error Transpiler::handleAnnotationMemberDeclarationSignature(language::Context& ctx,
                                                             const Ref<mast::Declaration>& parent,
                                                             const jast::Ref<jast::AnnotationMemberDeclaration>& m) {
  const std::string simple = m->Name ? m->Name->Identifier : "";
  log::Debugf("Handle signature annotation member %q", simple);
  auto modifier = handleModifier(ctx, m->Modifiers, mast::ModifierVisibilityPackagePrivate, kAnnotationElementKeywords,
                                 true, currentMaxVisibility());
  if (modifier.Err) return modifier.Err;
  auto symbol = std::make_shared<model::Symbol>();
  auto f = MakeNode<mast::Function>();
  symbol->Function = f;
  f->SetCompactFileRange(location(ctx, m->Range));
  f->Modifier = modifier.Node | mast::ModifierAnnotation;
  // An element without a default has nothing to return, so it counts as abstract. The body step
  // leaves early on the same condition, which keeps abstract elements and missing bodies in step.
  if (!m->DefaultValue) f->Modifier |= mast::ModifierAbstract;
  const std::string parentName = parent->DeclarationName();
  // Element a of p/Ann is named p/Ann//a at this point; a parent without a name leaves the simple
  // name alone.
  f->Name = parentName.empty() ? simple : mast::JoinSymbolAndIdentifier(parentName, simple);
  symbol->CoverageStructure = std::make_shared<mast::location::Function>();
  if (m->Range) {
    symbol->CoverageStructure->Location = {{m->Range->BeginLine, m->Range->BeginColumn},
                                           {m->Range->EndLine, m->Range->EndColumn}};
  }
  return addSymbol(ctx, symbol, parent, jast::Ref<jast::Node>(m));
}

// Makes java.lang.Object a supertype of the annotation type. It appends without looking for an
// existing entry, so it must run once for each type.
Error Transpiler::handleAnnotationDeclarationResolveTypeDeclarations(language::Context& ctx,
                                                                     const Ref<mast::TypeStruct>& ti,
                                                                     const jast::Ref<jast::AnnotationDeclaration>&) {
  log::Debugf("Handle declarations for annotation %q", ti->Name);
  if (!ti->Inherits) ti->Inherits.emplace();
  ti->Inherits->push_back(javaLangObject(ctx));
  return nullptr;
}

Error Transpiler::handleAnnotationDeclarationResolveTypes(language::Context& ctx, const Ref<mast::TypeStruct>& ti,
                                                          const jast::Ref<jast::AnnotationDeclaration>&) {
  log::Debugf("Handle types for annotation %q", ti->Name);
  handleTypeStaticFieldsResolveTypes(ctx, ti);
  handleTypeFunctionsResolveTypes(ctx, ti);
  return nullptr;
}

// Turns the default value into a body that returns it: `String b() default "x"` becomes a function
// returning "x". The order matters: the array type is set first, then the return statement is
// built, and the implicit conversions are applied to that finished statement.
Error Transpiler::handleAnnotationMemberDeclarationBody(language::Context& ctx, const Ref<mast::Declaration>&,
                                                        const Ref<mast::Function>& f,
                                                        const jast::Ref<jast::AnnotationMemberDeclaration>& d) {
  log::Debugf("Handle body for annotation member %q", f->Name);
  if (!d->DefaultValue) return nullptr;
  auto value = handleExpression(ctx, d->DefaultValue);
  if (value.Err) return value.Err;
  // An array initializer takes the element's declared array type.
  if (f->Returns && !f->Returns->empty()) {
    auto array = mast::As<mast::TypeArray>((*f->Returns)[0]->Type);
    auto literal = mast::As<mast::LiteralComposite>(value.Node);
    // For `int[] c() default {1, 2}` the initializer names no type itself, so the literal takes
    // int[] from the element's return type. Any other value, or an element that returns no array,
    // keeps the type it has.
    if (array && literal) literal->Type = array;
  }
  Ref<mast::Statement> returned = MakeNode<mast::StatementReturn>(std::vector<Ref<mast::Expression>>{value.Node});
  // The body holds the plain return before the conversion is tried, because a conversion without a
  // replacement node leaves this block in place.
  f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{returned});
  auto converted = insertImplicitJavaCodeNode(ctx, returned);
  if (converted.Err) return converted.Err;
  if (converted.Node) {
    auto statement = mast::As<mast::Statement>(converted.Node);
    // A block takes statements alone, so a replacement of another kind is an error instead of
    // being wrapped.
    if (!statement) return NewInternalError(ErrNotAStatement, nodeData(converted.Node));
    f->Body = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{statement});
  }
  (void)completeFunctionAndVerify(ctx, f);
  return nullptr;
}

}  // namespace kelvatrix::language::java::symbol
