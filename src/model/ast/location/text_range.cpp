/*
 * Describes byte spans and combined byte and line spans to reflection, each through one descriptor
 * built on first use and then shared.
 */
#include "model/ast/location/text_range.h"

#include "reflect/record.h"

namespace kelvatrix::model::ast::location {

const reflect::Type* ByteRange::ReflectType() {
  static const reflect::Type* t = reflect::RecordBuilder<ByteRange>("model/ast/location", "ByteRange")
                                      .Field<&ByteRange::Start>("Start")
                                      .Field<&ByteRange::End>("End")
                                      .Build();
  return t;
}

const reflect::Type* TextRange::ReflectType() {
  // Both parts are registered as embedded. The text comes from the line and column part alone, so
  // two spans that differ only in their bytes print alike.
  static const reflect::Type* t = reflect::RecordBuilder<TextRange>("model/ast/location", "TextRange")
                                      .Field<&TextRange::ByteRange>("ByteRange", {.embedded = true})
                                      .Field<&TextRange::Range>("Range", {.embedded = true})
                                      .String([](const TextRange& v) { return v.String(); })
                                      .Build();
  return t;
}

}  // namespace kelvatrix::model::ast::location
