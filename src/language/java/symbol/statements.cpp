// The statement frame (dispatch, completion by the conversion step, the failure rule)
// and the statements whose model form is one node or a small fixed pattern.

#include "language/java/ast/boxed_types.h"
#include "language/java/ast/model_classes.h"
#include "language/java/ast/naming.h"
#include "language/java/symbol/nesting.h"
#include "language/java/symbol/tables.h"
#include "language/java/symbol/body_problems.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/unseen_supertype.h"
#include "model/errors/catalogue.h"
#include "model/errors/compound_error.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// Turns the result for a particular node type into one for a statement, passing the error along
// unchanged.
template <class T>
Handled<Ref<mast::Statement>> statement(Handled<Ref<T>> h) {
  return {h.Node, h.Err};
}

// Only makes the error; handleStatement turns it into a problem and a placeholder node.
Handled<Ref<mast::Statement>> unsupportedStatement(const jast::Ref<jast::Statement>& stmt) {
  return {nullptr, nodeError(ErrUnsupportedASTNode, stmt.raw())};
}

// The types of call arguments as the user writes them ("int, java.lang.String").
std::string ReadableTypesOf(mast::Scope& scope, const std::vector<Ref<mast::Expression>>& arguments) {
  std::string out;
  for (const auto& argument : arguments) {
    if (!out.empty()) out += ", ";
    auto [type, err] = mast::ExpressionTypeOf(scope, argument);
    // The null literal has neither a type nor an error, so it is told apart from a type that could
    // not be found, which prints as "?". Arguments 1 and null give "int, null".
    if (!err && !type && mast::As<mast::Nil>(argument)) {
      out += "null";
    } else {
      out += err || !type ? "?" : ReadableJavaType(type);
    }
  }
  return out;
}

// The class of the first argument the run cannot see (an unresolved import), as the
// user writes it; empty for none.
std::string UnseenArgumentClass(mast::Scope& scope, const std::vector<Ref<mast::Expression>>& arguments) {
  for (const auto& argument : arguments) {
    auto [type, err] = mast::ExpressionTypeOf(scope, argument);
    auto unsupported = err ? nullptr : mast::As<mast::TypeUnsupported>(type);
    // An argument whose type is known, or cannot be determined, is passed over, and so is an
    // unsupported type whose name starts with @@; the search then goes on with the next argument.
    if (unsupported && !unsupported->Name.starts_with("@@")) return jast::ReadableSymbolName(unsupported->Name);
  }
  return "";
}

}  // namespace

// Translates one statement, and nested ones by recursion. The result's Err is always null: a
// failure is turned into an Unsupported node at the end, after its problem is recorded if it needs
// one. That is why the branches below read only .Node of a nested body, and why one refused
// statement does not take its neighbours with it.
Handled<Ref<mast::Statement>> Transpiler::handleStatement(language::Context& ctx, const jast::Ref<jast::Statement>& stmt) {
  // Made before the dispatch, so that too deep a nesting ends in an unsupported statement instead
  // of further recursion.
  Nesting nesting(*this);
  Handled<Ref<mast::Statement>> r;
  if (nesting.TooDeep()) {
    r.Err = nodeError(ErrUnsupportedASTNode, stmt.raw());
  } else if (!stmt) {
    r.Err = NewInternalError(ErrUnsupportedASTNode, reflect::Any(std::string("no statement")));
  } else if (auto block = jast::As<jast::BlockStmt>(stmt)) {
    r = statement(translateBlock(ctx, block));
  } else if (auto brk = jast::As<jast::BreakStmt>(stmt)) {
    // The branch node is given no label. Read as a plain break, a labelled one would leave the
    // innermost loop instead of the named one, so it is refused; the same holds for continue
    // below.
    if (brk->Label) {
      r.Err = nodeError(ErrUnsupportedASTNode, brk->Label.get());
    } else {
      auto branch = MakeNode<mast::StatementBranch>(std::string("break"));
      branch->SetCompactFileRange(location(ctx, brk->Range));
      r.Node = branch;
    }
  } else if (auto cont = jast::As<jast::ContinueStmt>(stmt)) {
    if (cont->Label) {
      r.Err = nodeError(ErrUnsupportedASTNode, cont->Label.get());
    } else {
      auto branch = MakeNode<mast::StatementBranch>(std::string("continue"));
      branch->SetCompactFileRange(location(ctx, cont->Range));
      r.Node = branch;
    }
  } else if (auto doStmt = jast::As<jast::DoStmt>(stmt)) {
    auto loop = MakeNode<mast::StatementLoop>();
    loop->SetCompactFileRange(location(ctx, doStmt->Range));
    loop->Body = handleStatement(ctx, doStmt->Body).Node;
    // A do loop sets PostCondition where a while loop sets PreCondition; the loop node is the
    // same, and this alone makes the body run once before the first test.
    loop->PostCondition = handleCondition(ctx, doStmt->Condition);
    r.Node = loop;
  } else if (auto empty = jast::As<jast::EmptyStmt>(stmt)) {
    // A lone semicolon becomes a block without a list, so that a loop such as `while (x);` still
    // has a body node.
    auto block = MakeNode<mast::StatementBlock>(std::nullopt);
    block->SetCompactFileRange(location(ctx, empty->Range));
    r.Node = block;
  } else if (auto expression = jast::As<jast::ExpressionStmt>(stmt)) {
    r = handleStatementExpression(ctx, expression->Expression);
  } else if (auto forStmt = jast::As<jast::ForStmt>(stmt)) {
    r = handleStatementFor(ctx, forStmt);
  } else if (auto ifStmt = jast::As<jast::IfStmt>(stmt)) {
    auto branch = MakeNode<mast::StatementIf>();
    branch->SetCompactFileRange(location(ctx, ifStmt->Range));
    branch->Condition = handleCondition(ctx, ifStmt->Condition);
    branch->Body = handleStatement(ctx, ifStmt->ThenStmt).Node;
    // Else stays null when the source has none, while `else ;` gives an empty block.
    if (ifStmt->ElseStmt) branch->Else = handleStatement(ctx, ifStmt->ElseStmt).Node;
    r.Node = branch;
  } else if (auto returnStmt = jast::As<jast::ReturnStmt>(stmt)) {
    r = handleStatementReturn(ctx, returnStmt);
  } else if (auto throwStmt = jast::As<jast::ThrowStmt>(stmt)) {
    auto thrown = MakeNode<mast::Throw>(handleExpression(ctx, throwStmt->Expression).Node);
    thrown->SetCompactFileRange(location(ctx, throwStmt->Range));
    r.Node = thrown;
  } else if (auto whileStmt = jast::As<jast::WhileStmt>(stmt)) {
    auto loop = MakeNode<mast::StatementLoop>();
    loop->SetCompactFileRange(location(ctx, whileStmt->Range));
    loop->PreCondition = handleCondition(ctx, whileStmt->Condition);
    loop->Body = handleStatement(ctx, whileStmt->Body).Node;
    r.Node = loop;
  } else if (auto assertStmt = jast::As<jast::AssertStmt>(stmt)) {
    r = handleStatementAssert(ctx, assertStmt);
  } else if (auto invocation = jast::As<jast::ExplicitConstructorInvocationStmt>(stmt)) {
    r = handleExplicitConstructorCall(ctx, invocation);
  } else if (auto forEach = jast::As<jast::ForEachStmt>(stmt)) {
    r = handleStatementForEach(ctx, forEach);
  } else if (auto switchStmt = jast::As<jast::SwitchStmt>(stmt)) {
    r = handleStatementSwitch(ctx, switchStmt);
  } else if (auto tryStmt = jast::As<jast::TryStmt>(stmt)) {
    r = handleStatementTry(ctx, tryStmt);
  } else {
    // Labels, synchronized blocks, local classes and records, yield and comments are
    // not supported.
    r = unsupportedStatement(stmt);
  }

  // The conversion step sees each successfully translated statement once. Statements nested in it
  // came through this function too, so they are already completed when their parent gets here. A
  // result with neither error nor node means that the statement stays as it is.
  if (r.Node && !r.Err) {
    auto replacement = insertImplicitJavaCodeNode(ctx, r.Node);
    if (replacement.Err) {
      r = {nullptr, replacement.Err};
    } else if (replacement.Node) {
      // Callers put the result where a statement is required, so a replacement of another kind is
      // an internal error.
      if (auto s = mast::As<mast::Statement>(replacement.Node)) {
        r.Node = s;
      } else {
        r = {nullptr, NewInternalError(ErrNotAStatement, nodeData(replacement.Node))};
      }
    }
  }
  if (r.Err) {
    // An error that comes from an unsupported type adds no problem here, yet the statement still
    // becomes a placeholder. Code that wants such a case reported must return a different error,
    // as handleExplicitConstructorCall does for an unseen superclass.
    if (!ContainsError(r.Err, ErrEncounteredTypeUnsupportedNode)) {
      const auto& range = stmt ? stmt->NodeRange() : nullptr;
      addProblem(ctx, ClearBodyProblem(ctx, readableMemberName(), range ? range->BeginLine : 0, r.Err));
    }
    // The placeholder keeps the statement's place in its list and, if there is a statement, its
    // source range.
    auto unsupported = MakeNode<mast::Unsupported>();
    if (stmt) unsupported->SetCompactFileRange(location(ctx, stmt->NodeRange()));
    r = {unsupported, nullptr};
  }
  return r;
}

Handled<Ref<mast::StatementBlock>> Transpiler::translateBlock(language::Context& ctx,
                                                              const jast::Ref<jast::BlockStmt>& block) {
  // No block gives neither node nor error, which callers must tell apart from an empty block.
  if (!block) return {};
  auto out = MakeNode<mast::StatementBlock>(std::nullopt);
  out->SetCompactFileRange(location(ctx, block->Range));
  // An empty block declares nothing, so it needs no scope; its list stays unset.
  if (!block->Statements || block->Statements->empty()) return {out, nullptr};
  // Names declared in the block live in a scope of their own, which must be open while the
  // statements are translated.
  Error err = Scope().Scoped([&]() -> Error {
    auto statements = handleStatements(ctx, *block->Statements);
    if (statements.Err) return statements.Err;
    out->List = std::move(statements.Node);
    return nullptr;
  });
  if (err) return {nullptr, err};
  return {out, nullptr};
}

// Gives one node for each statement, at the same index. After a refused variable declaration the
// rest of the block becomes placeholders: in `Foo b = <refused>; b.x(); b.y();` all three are
// Unsupported, but only the declaration is reported. The flag belongs to this block alone, so
// statements after it in an outer block are still translated.
Handled<std::vector<Ref<mast::Statement>>> Transpiler::handleStatements(language::Context& ctx,
                                                                       const std::vector<jast::Ref<jast::Statement>>& stmts) {
  std::vector<Ref<mast::Statement>> out(stmts.size());
  bool refusedDeclaration = false;
  for (std::size_t i = 0; i < stmts.size(); ++i) {
    if (refusedDeclaration) {
      // A path ends at the refused declaration, so what follows it in the block runs
      // on none; translated, each use of its names would be one more problem.
      auto unsupported = MakeNode<mast::Unsupported>();
      if (stmts[i]) unsupported->SetCompactFileRange(location(ctx, stmts[i]->NodeRange()));
      out[i] = unsupported;
      continue;
    }
    auto translated = handleStatement(ctx, stmts[i]);
    if (translated.Err) return {{}, translated.Err};
    out[i] = translated.Node;
    auto expression = jast::As<jast::ExpressionStmt>(stmts[i]);
    // Only a declaration sets the flag. A refused call or assignment brings no names into the
    // block, so what follows it is still worth translating.
    refusedDeclaration = expression && jast::As<jast::VariableDeclarationExpr>(expression->Expression) &&
                         translated.Node && mast::IsA<mast::Unsupported>(*translated.Node);
  }
  return {std::move(out), nullptr};
}

// Accepts the expressions Java allows as statements: assignment, declaration, increment or
// decrement, method call and object creation. The updates of a for loop come here directly,
// without passing through handleStatement, so their errors go back to the loop's translation.
Handled<Ref<mast::Statement>> Transpiler::handleStatementExpression(language::Context& ctx,
                                                                    const jast::Ref<jast::Expression>& expression) {
  if (auto assign = jast::As<jast::AssignExpr>(expression)) return statement(handleStatementExpressionAssign(ctx, assign));
  if (auto declaration = jast::As<jast::VariableDeclarationExpr>(expression)) {
    return handleExpressionVariableDeclaration(ctx, declaration);
  }
  if (auto unary = jast::As<jast::UnaryExpr>(expression)) {
    // The keys give position and sign, the values the model's operator. Other unary operators,
    // such as a minus or a negation, are not in the table and end in an error.
    static const std::map<std::string, std::string, std::less<>> increments{
        {"pre++", "++x"}, {"pre--", "--x"}, {"post++", "x++"}, {"post--", "x--"}};
    auto operand = handleExpression(ctx, unary->Expression).Node;
    auto found = increments.find(unary->Operator.value);
    if (found == increments.end()) return {nullptr, nodeError(ErrUnsupportedOperator, unary.get())};
    std::string op = found->second;
    // As a statement the value is not used: a wrapper's postfix step is its prefix one,
    // which needs no box of the old value.
    auto [type, terr] = mast::ExpressionTypeOf(Scope(), operand);
    if (terr) return {nullptr, terr};
    auto named = mast::As<mast::TypeNamed>(type);
    if (named && jast::JavaBoxedTypeToPrimitiveType().count(named->TypeName())) {
      // For `Integer n`, `n++;` goes from post++ through x++ to ++x; an int keeps x++.
      if (op == "x++") op = "++x";
      if (op == "x--") op = "--x";
    }
    auto out = MakeNode<mast::ExpressionUnary>(op, operand);
    out->SetCompactFileRange(location(ctx, unary->Range));
    return {out, nullptr};
  }
  if (auto call = jast::As<jast::MethodCallExpr>(expression)) return statement(handleExpressionMethodCall(ctx, call));
  if (auto creation = jast::As<jast::ObjectCreationExpr>(expression)) {
    return statement(handleExpressionObjectCreationExpr(ctx, creation));
  }
  return {nullptr, nodeError(ErrUnsupportedASTNode, expression.raw())};
}

// Rewrites `assert c : m` as `if (!c) { throw new AssertionError(m); }`. The check is thus part of
// the method's paths, as if the JVM ran with assertions enabled.
Handled<Ref<mast::Statement>> Transpiler::handleStatementAssert(language::Context& ctx,
                                                                const jast::Ref<jast::AssertStmt>& stmt) {
  auto condition = handleExpression(ctx, stmt->Check).Node;
  auto [type, err] = mast::ExpressionTypeOf(Scope(), condition);
  if (err) return {nullptr, err};
  auto primitive = mast::As<mast::TypePrimitive>(type);
  // The negation built below needs a primitive bool; for another type the error names the
  // condition.
  if (!primitive || primitive->Kind != "bool") {
    return {nullptr, NewProblemWithErrorSeverity(ErrNotABooleanType, reflect::Any(condition->String()))};
  }
  // Without a message the list stays empty and the constructor without parameters is looked up;
  // with one, the message's type takes part in choosing the overload.
  std::vector<Ref<mast::Expression>> arguments;
  if (stmt->Message) arguments.push_back(handleExpression(ctx, stmt->Message).Node);
  auto constructor = getConstructor("java/lang/AssertionError", std::nullopt, arguments);
  if (constructor.Err) return {nullptr, constructor.Err};
  // The call takes the arguments that getConstructor hands back, not the list that was passed in.
  auto call = MakeNode<mast::Call>(MakeNode<mast::Identifier>(constructor.Function->Name), constructor.TypeArguments,
                                   argumentList(constructor.Arguments));
  auto block = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{MakeNode<mast::Throw>(call)});
  auto out = MakeNode<mast::StatementIf>(MakeNode<mast::ExpressionUnary>(std::string("!"), condition), block, nullptr);
  out->SetCompactFileRange(location(ctx, stmt->Range));
  return {out, nullptr};
}

// Translates this(...) and super(...). First the class and its type arguments are found, then the
// arguments are translated, then a constructor is chosen; a refusal is worded for the user at the
// end, where the types of the arguments are known.
Handled<Ref<mast::Statement>> Transpiler::handleExplicitConstructorCall(
    language::Context& ctx, const jast::Ref<jast::ExplicitConstructorInvocationStmt>& stmt) {
  // Refuses explicit type arguments and the qualified form `outer.super(...)`.
  if ((stmt->TypeArguments && !stmt->TypeArguments->empty()) || stmt->Expression) {
    return {nullptr, nodeError(ErrUnsupportedASTNode, stmt.get())};
  }
  Ref<mast::TypeStruct> cls;
  std::vector<Ref<mast::Type>> typeArguments;
  if (stmt->IsThis) {
    // For this(...) the class is the one being translated, on top of TypeStack.
    cls = TypeStack.empty() ? nullptr : mast::As<mast::TypeStruct>(TypeStack.back());
    if (!cls) return {nullptr, nodeError(ErrNotATypeStruct, stmt.get())};
    if (cls->Modifier.Has(mast::ModifierInterface)) return {nullptr, nodeError(ErrUnexpectedInterface, stmt.get())};
    // Within `class Box<T>` the call works on Box<T> itself, so each type parameter is passed on
    // as a reference to its own name.
    for (const auto& parameter : cls->TypeParameters.value_or(std::vector<Ref<mast::TypeGenericParameter>>{})) {
      typeArguments.push_back(MakeNode<mast::TypeReference>(parameter->Name));
    }
  } else {
    auto parent = parentOfCurrentType();
    if (parent.Err && ContainsError(parent.Err, ErrEncounteredTypeUnsupportedNode)) {
      // The object cannot be built without the superclass's constructor: every path
      // through it ends here, and the file's problem says why.
      auto current = currentType();
      // Without an unseen supertype to name, the original error is returned further down.
      const std::string unseen = !current.Err && current.Node ? mast::UnseenSupertype(Scope(), current.Node) : "";
      if (!unseen.empty()) {
        const auto& range = stmt->NodeRange();
        // This error carries ErrUnknownFunction and not ErrEncounteredTypeUnsupportedNode, so
        // handleStatement records it as a problem instead of passing over it.
        return {nullptr, ClearBodyProblem(ctx, readableMemberName(), range ? range->BeginLine : 0,
                                          NewProblemWithErrorSeverity(
                                              ErrUnknownFunction,
                                              reflect::Any("super(...), a constructor of " + jast::ReadableSymbolName(unseen) +
                                                           ", a class the run cannot see")))};
      }
    }
    if (parent.Err) return {nullptr, parent.Err};
    cls = parent.parent;
    // For `extends Base<String>` these are [String]; without a parent instance or its arguments
    // the list stays empty.
    if (parent.parentInstance && parent.parentInstance->TypeArguments) typeArguments = *parent.parentInstance->TypeArguments;
  }
  if (!cls) return {nullptr, nodeError(ErrMissingType, stmt.get())};
  auto arguments = handleArguments(ctx, stmt->Arguments);
  if (arguments.Err) return {nullptr, arguments.Err};
  const auto& given = arguments.Node.value_or(std::vector<Ref<mast::Expression>>{});
  auto assignment = assignmentToConstructorCall(cls, typeArguments, given, location(ctx, stmt->Range), stmt->IsThis);
  // No problem of the file names the constructor this one cannot call, only what the
  // run cannot see or model.
  std::string refusal;
  // Three outcomes need care. No fitting constructor is an error and gets a text with the argument
  // types. Other errors are returned unchanged. An Unsupported node without an error is kept, but
  // the reason for it must still be put into words.
  if (assignment.Err && ContainsError(assignment.Err, ErrUnknownFunction)) {
    refusal = "none of the constructors the run could translate takes (" + ReadableTypesOf(Scope(), given) + ")";
  } else if (assignment.Err) {
    return {nullptr, assignment.Err};
  } else if (mast::As<mast::Unsupported>(assignment.Node)) {
    const std::string unseen = UnseenArgumentClass(Scope(), given);
    refusal = unseen.empty() ? "an argument or parameter has a type that is not supported"
                             : "given a value of " + unseen + ", a class the run cannot see";
  }
  if (refusal.empty()) return {assignment.Node, nullptr};
  // Reads for example "super(...), a constructor of Base: given a value of Foo, a class the run
  // cannot see".
  const std::string text = std::string(stmt->IsThis ? "this" : "super") + "(...), a constructor of " +
                           jast::ReadableSymbolName(cls->Name) + ": " + refusal;
  const auto& range = stmt->NodeRange();
  Error refused = ClearBodyProblem(ctx, readableMemberName(), range ? range->BeginLine : 0,
                                   NewProblemWithErrorSeverity(ErrUnknownFunction, reflect::Any(text)));
  // An error goes back to handleStatement, which records it. An Unsupported node travels without
  // one, so its problem is added here; adding it in both cases would report the first kind twice.
  if (assignment.Err) return {nullptr, refused};
  addProblem(ctx, refused);
  return {assignment.Node, nullptr};
}

Handled<Ref<mast::Expression>> Transpiler::handleStatementExpressionAssign(language::Context& ctx,
                                                                           const jast::Ref<jast::AssignExpr>& assign) {
  // A lambda is translated against the target's type.
  if (assign->Operator.value == "=" && jast::As<jast::LambdaExpr>(assign->Value)) {
    // The target comes first, because its type is what the lambda is translated against.
    auto target = handleExpression(ctx, assign->Target).Node;
    auto [type, err] = mast::ExpressionTypeOf(Scope(), target);
    if (err) return {nullptr, err};
    auto lambda = handleExpressionWithParent(ctx, assign->Value, type);
    if (lambda.Err) return lambda;
    auto out = MakeNode<mast::ExpressionBinary>(std::string("="), target, lambda.Node);
    out->SetCompactFileRange(location(ctx, assign->Range));
    return {out, nullptr};
  }
  // The statement and the expression form are one translation: the expression form of
  // a compound assignment takes the statement's shape.
  return handleExpressionAssignment(ctx, assign);
}

// Translates the condition of an if or a loop and unboxes a java.lang.Boolean, so that the test is
// on a primitive. There is no error to return: a failed unboxing is recorded here and gives a
// placeholder with the condition's range.
Ref<mast::Expression> Transpiler::handleCondition(language::Context& ctx, const jast::Ref<jast::Expression>& condition) {
  auto translated = handleExpression(ctx, condition).Node;
  // Nothing to unbox in a missing or refused expression; it goes back as it is.
  if (!translated || mast::As<mast::Unsupported>(translated)) return translated;
  // References and pointers are resolved first, since a wrapper's type is a pointer to a reference
  // and the name comparison needs the class itself. If the type cannot be found, the condition is
  // returned unchanged.
  auto [type, err] = mast::ResolveReferencesAndPointersExpressionType(Scope(), translated);
  auto named = err ? nullptr : mast::As<mast::TypeNamed>(type);
  if (!named || named->TypeName() != "java/lang/Boolean") return translated;
  auto unboxed = convertClassExpressionToPrimitiveExpression(translated);
  if (!unboxed.Err) return unboxed.Node;
  addProblem(ctx, unboxed.Err);
  auto unsupported = MakeNode<mast::Unsupported>();
  unsupported->SetCompactFileRange(translated->CompactFileRange);
  return unsupported;
}

// Builds a loop and, if there are initializers, a block around it. `for (int i = 0; i < n; i++)
// f(i);` becomes a block of the declaration and a loop with i < n as PreCondition, f(i) as Body
// and the increment in Post. An error in an initializer or an update refuses the whole statement,
// while a refused body only leaves a placeholder in the loop.
Handled<Ref<mast::Statement>> Transpiler::handleStatementFor(language::Context& ctx, const jast::Ref<jast::ForStmt>& stmt) {
  const bool initialized = stmt->Initialization && !stmt->Initialization->empty();
  Handled<Ref<mast::Statement>> out;
  // A lambda, so that the same steps can run in a scope of their own or directly in the
  // surrounding one.
  auto body = [&]() -> Error {
    std::vector<Ref<mast::Statement>> initializers;
    for (const auto& initializer : stmt->Initialization.value_or(std::vector<jast::Ref<jast::Expression>>{})) {
      Handled<Ref<mast::Statement>> translated;
      // Only declarations and assignments are taken as initializers; a call in that place is
      // refused, though an update may be one.
      if (auto declaration = jast::As<jast::VariableDeclarationExpr>(initializer)) {
        translated = handleExpressionVariableDeclaration(ctx, declaration);
      } else if (auto assign = jast::As<jast::AssignExpr>(initializer)) {
        translated = statement(handleStatementExpressionAssign(ctx, assign));
      } else {
        translated.Err = nodeError(ErrUnsupportedASTNode, initializer.raw());
      }
      if (translated.Err) return translated.Err;
      initializers.push_back(translated.Node);
    }
    auto loop = MakeNode<mast::StatementLoop>();
    loop->SetCompactFileRange(location(ctx, stmt->Range));
    // `for (;;)` leaves PreCondition null, a loop without a test.
    if (stmt->Compare) loop->PreCondition = handleCondition(ctx, stmt->Compare);
    loop->Body = handleStatement(ctx, stmt->Body).Node;
    // The updates stay apart from the body: placed at its end, they would be skipped by a
    // continue.
    if (stmt->Update && !stmt->Update->empty()) {
      std::vector<Ref<mast::Statement>> updates;
      for (const auto& update : *stmt->Update) {
        auto translated = handleStatementExpression(ctx, update);
        if (translated.Err) return translated.Err;
        updates.push_back(translated.Node);
      }
      auto post = MakeNode<mast::StatementBlock>(updates);
      // The range spans the first to the last update; front() and back() are valid because the
      // list was checked to be non-empty.
      post->SetCompactFileRange({updates.front()->CompactFileRange.Start, updates.back()->CompactFileRange.End});
      loop->Post = post;
    }
    if (!initialized) {
      out.Node = loop;
      return nullptr;
    }
    // The loop must come after its initializers in the block, as they run once before it.
    initializers.push_back(loop);
    out.Node = MakeNode<mast::StatementBlock>(std::move(initializers));
    return nullptr;
  };
  // With initializers the scope closes after the loop, so condition, body and updates see the
  // declared variable and the code after the loop does not.
  Error err = initialized ? Scope().Scoped(body) : body();
  if (err) return {nullptr, err};
  return out;
}

Handled<Ref<mast::Statement>> Transpiler::handleStatementReturn(language::Context& ctx,
                                                                const jast::Ref<jast::ReturnStmt>& stmt) {
  auto out = MakeNode<mast::StatementReturn>(std::nullopt);
  out->SetCompactFileRange(location(ctx, stmt->Range));
  auto [function, err] = Scope().Function();
  if (err) return {nullptr, err};
  // A lambda is translated against the function's result type.
  if (jast::As<jast::LambdaExpr>(stmt->Expression) && function->Returns && function->Returns->size() == 1) {
    // The single result type is what gives the lambda its parameter and result types.
    auto lambda = handleExpressionWithParent(ctx, stmt->Expression, (*function->Returns)[0]->Type);
    if (lambda.Err) return {nullptr, lambda.Err};
    out->Returns = std::vector<Ref<mast::Expression>>{lambda.Node};
  } else if (stmt->Expression) {
    Ref<mast::Type> target = function->Returns && function->Returns->size() == 1 ? (*function->Returns)[0]->Type : nullptr;
    // The target type goes along with the expression only when the function has exactly one
    // result; otherwise it is null.
    out->Returns = std::vector<Ref<mast::Expression>>{handleExpressionGivenTo(ctx, stmt->Expression, target).Node};
  }
  // In the model a constructor returns the object it builds, so a plain `return;` in one becomes a
  // return of this. It comes last because it replaces whatever was set above. In other functions
  // `return;` leaves Returns unset.
  if (function->Modifier.Has(mast::ModifierConstructor)) {
    out->Returns = std::vector<Ref<mast::Expression>>{jast::ThisIdentifier()};
  }
  return {out, nullptr};
}

}  // namespace kelvatrix::language::java::symbol
