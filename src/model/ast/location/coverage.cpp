/*
 * Checks a function's tree of coverable statements and describes both of its types to reflection.
 * The check runs depth first: a function looks at its own range and then hands over to its block,
 * which looks at its range, its list and the nested statements in turn. The first error found ends
 * the walk and is passed up unchanged.
 */
#include "model/ast/location/coverage.h"

#include "model/ast/location/errors.h"
#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

namespace {
// Refuses zeros only; whether the end comes after the start is not compared.
Error VerifyRange(const Range& r) {
  if (r.Start.Line == 0 || r.Start.Column == 0 || r.End.Line == 0 || r.End.Column == 0) {
    return ErrEmptyLineOrColumn;
  }
  return nullptr;
}
}  // namespace

Error Statement::Verify() const {
  if (auto err = VerifyRange(Location)) return err;
  // A statement without a list is a valid leaf, and the recursion stops here.
  if (!Statements) return nullptr;
  if (Statements->empty()) return ErrEmptyStatements;
  for (const auto& s : *Statements) {
    if (!s) return ErrEmptyStatement;
    if (auto err = s->Verify()) return err;
  }
  return nullptr;
}

const reflect::Type* Statement::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Statement>("model/ast/location", "Statement")
                                      .Field<&Statement::Location>("Location")
                                      .Field<&Statement::Statements>("Statements")
                                      .Build();
  return t;
}

Error Function::Verify() const {
  if (auto err = VerifyRange(Location)) return err;
  // Lines takes no part in the check.
  if (Block) return Block->Verify();
  return nullptr;
}

const reflect::Type* Function::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<Function>("model/ast/location", "Function")
                                      .Field<&Function::Location>("Location")
                                      .Field<&Function::Lines>("Lines")
                                      .Field<&Function::Block>("Block")
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::ast::location
