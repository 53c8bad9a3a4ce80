// For-each loops: an index loop over an array, evaluated once into a temporary, or an
// iterator loop over an Iterable. The temporaries have fixed names; each loop declares
// them in its own block, so an inner loop's shadow the outer one's.

#include "language/java/symbol/mangling.h"
#include "language/java/symbol/transpiler.h"
#include "model/ast/expression_type.h"
#include "model/ast/predefined.h"
#include "model/ast/type_relations.h"
#include "model/ast/type_resolve.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"
#include "model/errors/problem.h"

namespace kelvatrix::language::java::symbol {

using mast::MakeNode;
using mast::Ref;

namespace {

// These constants tie together the declaration statement, the scope entry and the identifiers of a
// temporary, so all three must use the same one. A Java identifier cannot contain "@", so no
// variable of the source can clash with them.
constexpr const char* kIndexName = "@@kvx_index";
constexpr const char* kCollectionName = "@@kvx_collection";
constexpr const char* kIteratorName = "@@kvx_iterator";

// Java throws when a for-each loop meets null; this wrapper puts that check on the array before
// its length is read and on the receiver of each iterator call.
Ref<mast::Expression> ensureNotNilOf(const Ref<mast::Expression>& e) {
  return MakeNode<mast::ExpressionUnary>(std::string("ensure_not_nil"), e);
}

// Makes only the scope's entry for a temporary, by which later steps find its type. The statement
// that declares it in the translated code is built apart, by declaration(), and both must give the
// same name and type.
Ref<mast::Variable> temporary(const std::string& name, const Ref<mast::Type>& type) {
  auto v = MakeNode<mast::Variable>();
  v->Name = name;
  v->Type = type;
  return v;
}

// The three lists run in parallel: names[i] has types[i] and starts as values[i], so they must
// have the same length.
Ref<mast::StatementDeclaration> declaration(std::vector<std::string> names, std::vector<Ref<mast::Type>> types,
                                            std::vector<Ref<mast::Expression>> values) {
  auto out = MakeNode<mast::StatementDeclaration>();
  out->Name = std::move(names);
  out->Type = std::move(types);
  out->Value = std::move(values);
  return out;
}

// The loop's body block: the element's declaration, then the body as a block of its
// own, as the coverage of loops expects.
Ref<mast::StatementBlock> loopBody(const Ref<mast::StatementDeclaration>& element, const Ref<mast::Statement>& body) {
  Ref<mast::Statement> block = body;
  // A single statement such as "s += x;" is wrapped, while a body that is a block already is taken
  // as it is and gains no second level.
  if (!mast::As<mast::StatementBlock>(body)) block = MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{body});
  return MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{element, block});
}

}  // namespace

Handled<Ref<mast::Statement>> Transpiler::handleStatementForEach(language::Context& ctx,
                                                                 const jast::Ref<jast::ForEachStmt>& stmt) {
  Handled<Ref<mast::Statement>> out;
  // The handlers called below add their temporaries to the level opened here, so these go out of
  // scope with the loop. The lambda returns only the error; the node travels through out.
  Error err = Scope().Scoped([&]() -> Error {
    // The collection is translated before the loop variable is declared, because in Java that
    // variable is in scope in the body only, not in the expression after the colon.
    auto collection = handleExpression(ctx, stmt->Iterable).Node;
    auto [type, terr] = mast::ResolveExpressionType(Scope(), collection);
    if (terr) return terr;
    if (mast::As<mast::TypeUnsupported>(type)) {
      // The unsupported type was reported where it was met.
      auto unsupported = MakeNode<mast::Unsupported>();
      unsupported->SetCompactFileRange(location(ctx, stmt->Range));
      out.Node = unsupported;
      return nullptr;
    }
    // Arrays are settled first: a Java array is no Iterable, so the checks further down would
    // refuse it.
    auto [isArray, aerr] = mast::IsArray(Scope(), type);
    if (aerr) return aerr;
    if (isArray) {
      out = handleStatementForEachArray(ctx, stmt, collection, type);
      return out.Err;
    }
    const auto iterableType = MakeNode<mast::TypeReference>(std::string("java/lang/Iterable"));
    // Iterable itself, or a class or interface below it.
    auto behind = mast::ResolveGenericInstanceAndStruct(Scope(), type);
    if (behind.err) return behind.err;
    // The names of the generic types are compared, so Iterable<String> matches whatever its type
    // argument is.
    bool iterable = behind.structure && behind.structure->Name == iterableType->Name;
    if (!iterable) {
      auto [below, ierr] = mast::InheritsOrImplements(Scope(), type, iterableType);
      if (ierr) return ierr;
      iterable = below;
    }
    if (iterable) {
      out = handleStatementForEachIterable(ctx, stmt, collection, type);
      return out.Err;
    }
    // Map and Iterator end here, for instance: neither is an Iterable in Java, though both have to
    // do with iteration.
    return NewProblemWithErrorSeverity(NewInternalError(ErrUnsupportedCollection, nodeData(type)));
  });
  if (err) return {nullptr, err};
  return out;
}

// Turns "for (int x : xs) s += x;" into a block that declares the index as 0 and the collection as
// xs, then loops while index < len(collection), with x = collection[index] ahead of the body.
Handled<Ref<mast::Statement>> Transpiler::handleStatementForEachArray(language::Context& ctx,
                                                                      const jast::Ref<jast::ForEachStmt>& stmt,
                                                                      const Ref<mast::Expression>& collection,
                                                                      const Ref<mast::Type>& type) {
  auto variable = handleExpressionVariableDeclaration(ctx, stmt->Variable);
  if (variable.Err) return variable;
  auto element = mast::As<mast::StatementDeclaration>(variable.Node);
  if (!element) return {nullptr, NewInternalError(ErrNotAStatement, nodeData(variable.Node))};
  auto index = MakeNode<mast::Identifier>(std::string(kIndexName));
  auto array = MakeNode<mast::Identifier>(std::string(kCollectionName));
  // The collection expression runs once, ahead of the loop, so a body that assigns xs anew does
  // not change the array being walked.
  auto temporaries = declaration({kIndexName, kCollectionName}, {mast::TypeInteger32, type},
                                 {mast::NewLiteralInteger(mast::TypeInteger32, "0"), collection});
  // The loop variable has no initializer in Java; the indexed element becomes its value here,
  // before the conversion step, which needs a value to convert.
  element->Value = std::vector<Ref<mast::Expression>>{MakeNode<mast::ExpressionIndex>(array, index)};
  // The conversion step types the element through the temporaries, which live in the
  // loop's own level.
  Scope().Add(kIndexName, temporary(kIndexName, mast::TypeInteger32));
  Scope().Add(kCollectionName, temporary(kCollectionName, type));
  // With "for (long x : xs)" over an int[], the value becomes a cast of collection[index] to 64
  // bits. The change is made in element itself, which loopBody() uses below.
  auto converted = insertImplicitJavaCodeNode(ctx, element);
  if (converted.Err) return {nullptr, converted.Err};
  auto body = handleStatement(ctx, stmt->Body);

  auto guarded = ensureNotNilOf(array);
  guarded->SetCompactFileRange(collection->CompactFileRange);
  auto loop = MakeNode<mast::StatementLoop>();
  loop->SetCompactFileRange(location(ctx, stmt->Range));
  // The null check sits in the condition, so it runs before the first element is read. For an
  // empty array 0 < 0 is false and the body never runs.
  loop->PreCondition = MakeNode<mast::ExpressionBinary>(std::string("<"), index,
                                                        MakeNode<mast::ExpressionUnary>(std::string("len"), guarded));
  loop->Body = loopBody(element, body.Node);
  // The increment is the loop's post step; as the last statement of the body, a continue would
  // skip it.
  loop->Post = MakeNode<mast::StatementBlock>(
      std::vector<Ref<mast::Statement>>{MakeNode<mast::ExpressionUnary>(std::string("x++"), index)});
  return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{temporaries, loop}), nullptr};
}

// Builds iterator(), hasNext() and next() first, then a block that declares the iterator and loops
// while hasNext() holds, taking x = next() ahead of the body. The collection's type goes unused,
// as the types needed come from the iterator() call.
Handled<Ref<mast::Statement>> Transpiler::handleStatementForEachIterable(language::Context& ctx,
                                                                         const jast::Ref<jast::ForEachStmt>& stmt,
                                                                         const Ref<mast::Expression>& collection,
                                                                         const Ref<mast::Type>&) {
  auto iterator = MakeNode<mast::Identifier>(std::string(kIteratorName));
  // A call without arguments of the receiver's method, its type arguments those of the
  // receiver's instance.
  auto callOn = [&](const Ref<mast::Expression>& receiver, const std::string& method,
                    const Ref<mast::Type>& receiverType) -> Handled<Ref<mast::Call>> {
    auto mangled = MangledName(Scope(), method, std::nullopt);
    if (mangled.Err) return {nullptr, mangled.Err};
    auto call = MakeNode<mast::Call>(MakeNode<mast::ExpressionSelect>(ensureNotNilOf(receiver), mangled.mangledName),
                                     std::nullopt, std::nullopt);
    Ref<mast::Type> instance = receiverType;
    // Only the iterator() call comes without a type and looks up the effective receiver. The other
    // two must pass theirs: the iterator's name enters the scope only later, so a lookup here
    // would miss it or find that of an enclosing loop.
    if (!instance) {
      auto callee = Scope().GetFunctionWithEffectiveReceiver(call->Function);
      if (callee.err) return {nullptr, callee.err};
      instance = callee.effectiveReceiverType;
    }
    if (Error err = handleMethodCallTypeArguments(ctx, call, std::nullopt, instance)) return {nullptr, err};
    return {call, nullptr};
  };
  auto iteratorCall = callOn(collection, "iterator", nullptr);
  if (iteratorCall.Err) return {nullptr, iteratorCall.Err};
  // The call must have its type arguments by now, as they decide the iterator's type: a
  // List<Integer> gives an Iterator<Integer>, from which next() is known to return Integer.
  auto [iteratorType, terr] = mast::ResolveExpressionType(Scope(), iteratorCall.Node);
  if (terr) return {nullptr, terr};
  auto hasNext = callOn(iterator, "hasNext", iteratorType);
  if (hasNext.Err) return {nullptr, hasNext.Err};
  auto next = callOn(iterator, "next", iteratorType);
  if (next.Err) return {nullptr, next.Err};
  auto iteratorDeclaration = declaration({kIteratorName}, {iteratorType}, {iteratorCall.Node});

  auto variable = handleExpressionVariableDeclaration(ctx, stmt->Variable);
  if (variable.Err) return variable;
  auto element = mast::As<mast::StatementDeclaration>(variable.Node);
  if (!element) return {nullptr, NewInternalError(ErrNotAStatement, nodeData(variable.Node))};
  // next() stands once in each pass, after hasNext() was tested; a second call would skip an
  // element.
  element->Value = std::vector<Ref<mast::Expression>>{next.Node};
  Scope().Add(kIteratorName, temporary(kIteratorName, iteratorType));
  // The conversion rewrites the declaration in place (an unboxing or a cast of the
  // element); a replacement of the whole statement is not used.
  auto converted = insertImplicitJavaCodeNode(ctx, element);
  if (converted.Err) return {nullptr, converted.Err};
  auto body = handleStatement(ctx, stmt->Body);

  auto loop = MakeNode<mast::StatementLoop>();
  loop->SetCompactFileRange(location(ctx, stmt->Range));
  // No post step is needed, since next() itself moves the iterator on. If hasNext() is false at
  // once, the body never runs.
  loop->PreCondition = hasNext.Node;
  loop->Body = loopBody(element, body.Node);
  return {MakeNode<mast::StatementBlock>(std::vector<Ref<mast::Statement>>{iteratorDeclaration, loop}), nullptr};
}

}  // namespace kelvatrix::language::java::symbol
