// Test data: the records of one test's inputs and results, and their checksum. The
// checksum is SHA-256 (libcrypto's EVP, used here only) over self-contained binary
// encodings of each piece, globals in ascending name order, so insertion order never
// matters; receiver and global values are encoded as their concrete node, the three
// lists always.

#include "model/test_data.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "encoding/encoding.h"
#include "model/errors/catalogue.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model {

namespace {

// Owns the running hash and frees it on every return path of Checksum. EVP_MD_CTX_new may give
// null, so the context has to be tested and initialised before the first Write.
struct DigestContext {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};

  // Appends bytes to the hash without any separator or length; the EVP calls report success as 1.
  Error Write(const std::string& bytes) {
    if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) {
      return NewInternalError(NewError("cannot update SHA-256 digest"));
    }
    return nullptr;
  }
};

// The encoding of a node as the concrete node it holds.
encoding::EncodeResult EncodeNode(const ast::Node* n) {
  // The dynamic type picks the encoding, so a node held as an Expression is written as what it
  // really is. The node is dereferenced here, so callers test for null first.
  return encoding::Binary().EncodeBytes(ast::NodePointerType(n->DynamicType()), n);
}

// An absent map gives no names, just like an empty one, so Checksum and Compare treat the two
// alike.
std::vector<std::string> SortedNames(const ast::Map<ast::Ref<ast::Expression>>& globals) {
  std::vector<std::string> names;
  if (globals) {
    for (const auto& [name, value] : *globals) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// An absent list prints as "[]" and an absent entry as "nil", so a list of x and an absent entry
// reads "[x, nil]".
template <class T>
std::string ListText(const ast::List<ast::Ref<T>>& list) {
  std::string s = "[";
  if (list) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) s += ", ";
      s += (*list)[i] ? (*list)[i]->String() : "nil";
    }
  }
  return s + "]";
}

}  // namespace

// Feeds the pieces one after another into a single hash, so their order is part of the result:
// changing it changes every digest. The first failure ends the work and returns a zeroed digest
// with the error.
ChecksumResult Checksum(const ProjectTestData& data) {
  ChecksumResult r;
  DigestContext d;
  // The null test has to come first, as the initialisation uses the context.
  if (!d.ctx || EVP_DigestInit_ex(d.ctx.get(), EVP_sha256(), nullptr) != 1) {
    r.err = NewInternalError(NewError("cannot start SHA-256 digest"));
    return r;
  }
  auto add = [&](encoding::EncodeResult piece) -> Error {
    if (piece.err) return piece.err;
    return d.Write(piece.bytes);
  };
  if (data.Receiver) {
    if (Error err = add(EncodeNode(data.Receiver.raw()))) return {{}, err};
  }
  if (Error err = add(encoding::Binary().EncodeBytes(data.TypeArguments))) return {{}, err};
  if (Error err = add(encoding::Binary().EncodeBytes(data.Arguments))) return {{}, err};
  if (Error err = add(encoding::Binary().EncodeBytes(data.ReturnArguments))) return {{}, err};
  // Map order must not matter: names go in ascending byte order.
  for (const std::string& name : SortedNames(data.Globals)) {
    if (Error err = add(encoding::Binary().EncodeBytes(name))) return {{}, err};
    const ast::Ref<ast::Expression>& value = data.Globals->at(name);
    // A global without a value still adds its name, so it feeds different bytes from a global that
    // is not there at all.
    if (value) {
      if (Error err = add(EncodeNode(value.raw()))) return {{}, err};
    }
  }
  unsigned int length = 0;
  // The final call writes straight into the 32-byte array, which is exactly the SHA-256 size; any
  // other reported length counts as a failure.
  if (EVP_DigestFinal_ex(d.ctx.get(), r.digest.data(), &length) != 1 || length != r.digest.size()) {
    return {{}, NewInternalError(NewError("cannot finish SHA-256 digest"))};
  }
  return r;
}

// Fields are compared in a fixed order and the first difference decides; later fields are not
// looked at.
int ProjectTestData::Compare(const ProjectTestData* a, const ProjectTestData* b) {
  // An absent side sorts first: a null and b present gives 0 - 1 = -1, and two nulls give 0.
  if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
  if (int c = ast::CompareNodes(a->Receiver.raw(), b->Receiver.raw())) return c;
  if (int c = ast::CompareSlicesNode(a->TypeArguments, b->TypeArguments)) return c;
  if (int c = ast::CompareSlicesNode(a->Arguments, b->Arguments)) return c;
  if (int c = ast::CompareSlicesNode(a->ReturnArguments, b->ReturnArguments)) return c;
  std::vector<std::string> na = SortedNames(a->Globals), nb = SortedNames(b->Globals);
  // The number of globals counts before their names, so a record with only "z" sorts before one
  // with "a" and "b".
  if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
  for (std::size_t i = 0; i < na.size(); ++i) {
    // string::compare may return any non-zero number, so the result is cut down to -1 or 1.
    if (int c = na[i].compare(nb[i])) return c < 0 ? -1 : 1;
  }
  // The names are equal by now, so one list of names serves both maps and at() finds each of them.
  // Values with the same name end up at the same index.
  ast::List<ast::Ref<ast::Expression>> va, vb;
  if (!na.empty()) {
    va.emplace();
    vb.emplace();
    for (const std::string& n : na) {
      va->push_back(a->Globals->at(n));
      vb->push_back(b->Globals->at(n));
    }
  }
  return ast::CompareSlicesNode(va, vb);
}

// Stops at the first error, going through receiver, arguments, return values and globals. Absent
// values are skipped, and type arguments are not verified.
Error ProjectTestData::Verify(ast::Scope& scope) const {
  if (Receiver) {
    if (Error err = Receiver->Verify(scope)) return err;
  }
  for (const auto* list : {&Arguments, &ReturnArguments}) {
    if (!*list) continue;
    for (const auto& v : **list) {
      if (v) {
        if (Error err = v->Verify(scope)) return err;
      }
    }
  }
  if (Globals) {
    for (const auto& [name, v] : *Globals) {
      if (v) {
        if (Error err = v->Verify(scope)) return err;
      }
    }
  }
  return nullptr;
}

// Absent receivers and global values print as nothing, while absent list entries print as "nil".
// The type arguments' line is left out when there are none; the other lines are always written.
std::string ProjectTestData::String() const {
  std::string s = "{\n\tReceiver: ";
  if (Receiver) s += Receiver->String();
  s += ",\n";
  if (TypeArguments && !TypeArguments->empty()) s += "\tTypeArguments: " + ListText(TypeArguments) + ",\n";
  s += "\tArguments: " + ListText(Arguments) + ",\n";
  s += "\tReturnArguments: " + ListText(ReturnArguments) + ",\n";
  s += "\tGlobals: ";
  if (Globals) {
    for (const auto& [name, v] : *Globals) s += name + ":" + (v ? v->String() : std::string()) + "\n";
  }
  s += ",\n}";
  return s;
}

}  // namespace kelvatrix::model
