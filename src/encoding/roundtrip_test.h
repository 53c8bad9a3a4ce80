#pragma once
// A check for tests of any package: a value of a described type, filled in every
// field, comes back from the binary encoding and JSON unchanged (compared by its
// encoded bytes).

#include <gtest/gtest.h>

#include "encoding/encoding.h"
#include "reflect/any.h"

namespace kelvatrix::encoding::testing {

/// Fills a zero value with non-zero content down to a small depth. Types with their
/// own JSON form keep their zero value; other interfaces than `Any` stay nil.
inline void FillSample(const reflect::Type* t, void* v, int depth) {
  if (depth > 3 || t->hooks.unmarshalJSON) return;
  switch (t->kind) {
    case reflect::Kind::Bool: t->SetBool(v, true); return;
    case reflect::Kind::Float32:
    case reflect::Kind::Float64: t->SetFloat(v, 1.5); return;
    case reflect::Kind::String: t->SetString(v, "s<\xc3\xa9>"); return;
    case reflect::Kind::Struct:
      for (const auto& f : t->Fields()) {
        if (f.access) FillSample(f.FieldType(), f.access(v), depth + 1);
      }
      return;
    case reflect::Kind::Pointer:
      if (void* e = t->PointerNew(v)) FillSample(t->Elem(), e, depth + 1);
      return;
    case reflect::Kind::Slice:
      t->Resize(v, 1);
      FillSample(t->Elem(), t->IndexMut(v, 0), depth + 1);
      return;
    case reflect::Kind::Array:
      for (std::size_t i = 0; i < t->ArrayLen(); ++i) FillSample(t->Elem(), t->IndexMut(v, i), depth + 1);
      return;
    case reflect::Kind::Map: {
      auto key = t->Key()->New();
      if (!key) return;
      FillSample(t->Key(), key.get(), depth + 1);
      FillSample(t->Elem(), t->MapInsert(v, key.get()), depth + 1);
      return;
    }
    case reflect::Kind::Interface:
      if (t == reflect::TypeOf<reflect::Any>()) {
        std::string s = "held";
        t->SetDynamic(v, reflect::TypeOf<std::string>(), &s);
      }
      return;
    default:
      if (reflect::IsSignedInteger(t->kind) || reflect::IsUnsignedInteger(t->kind)) t->SetUint(v, 1);
  }
}

/// Expects a filled value of `t` to survive the binary encoding and JSON.
inline void ExpectRoundTrips(const reflect::Type* t) {
  SCOPED_TRACE(t->FullName());
  auto value = t->New();
  ASSERT_NE(value, nullptr);
  FillSample(t, value.get(), 0);

  EncodeResult bin = Binary().EncodeBytes(t, value.get());
  ASSERT_EQ(bin.err, nullptr) << bin.err->Text();
  auto fromBin = t->New();
  Error err = Binary().DecodeBytes(bin.bytes, t, fromBin.get());
  ASSERT_EQ(err, nullptr) << err->Text();
  EXPECT_EQ(Binary().EncodeBytes(t, fromBin.get()).bytes, bin.bytes);

  EncodeResult json = JSONMarshal(t, value.get());
  ASSERT_EQ(json.err, nullptr) << json.err->Text();
  auto fromJSON = t->New();
  err = JSONUnmarshal(json.bytes, t, fromJSON.get());
  ASSERT_EQ(err, nullptr) << err->Text() << "\n" << json.bytes;
  EXPECT_EQ(JSONMarshal(t, fromJSON.get()).bytes, json.bytes);
}

/// `ExpectRoundTrips` for every registered record type.
inline void ExpectRegisteredRecordsRoundTrip() {
  for (const reflect::Type* t : reflect::Registered()) {
    if (t->kind == reflect::Kind::Struct && t->New() != nullptr) ExpectRoundTrips(t);
  }
}

}  // namespace kelvatrix::encoding::testing
