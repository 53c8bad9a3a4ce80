#!/usr/bin/env python3
"""Derives the mechanical code of the syntax-tree nodes from nodes.def.

Writes into the output directory:
  node_kind_gen.h     node kinds, node order constants
  nodes_gen.h         the node classes with their fields
  nodes_gen.cpp       kind tables
  nodes_gen_N.cpp     constructors, default comparison and text form, type
                      descriptors of the Nth group of nodes
  walk_gen.cpp        Walk of every node
  swap_gen.cpp        Swap (child replacement) of every node
  json_gen.cpp        the JSON form of every node: dispatch by kind, decoders
  json_gen_N.cpp      the JSON writers, readers and methods of the Nth group
  json_decoders_gen.h the declarations of the node and list decoders
  serialize_gen.cpp   registration of every node type for the binary encoding
  sample_gen.cpp      fully populated samples of every node type (tests only)
"""

import os
import re
import shlex
import sys

FAMILIES = ["Expression", "Statement", "Type", "TypeNamed", "TypeWithMethods",
            "Declaration", "DeclarationComposed", "Annotation", "Evaluable"]

# Scalar field kinds: C++ type, comparison/text category.
SCALARS = {
    "string": ("std::string", "text"),
    "TypePrimitiveKind": ("ast::TypePrimitiveKind", "text"),
    "ExpressionUnaryOperatorKind": ("ast::ExpressionUnaryOperatorKind", "text"),
    "ExpressionBinaryOperatorKind": ("ast::ExpressionBinaryOperatorKind", "text"),
    "StatementBranchKind": ("ast::StatementBranchKind", "text"),
    "ImportPath": ("ast::ImportPath", "text"),
    "bool": ("bool", "bool"),
    "uint8": ("uint8_t", "num"),
    "uint64": ("uint64_t", "num"),
    "Modifier": ("ast::Modifier", "modifier"),
    "strings": ("ast::List<std::string>", "texts"),
    "int64s": ("ast::List<int64_t>", "nums"),
    "ranges": ("ast::List<location::CompactFileRange>", "other"),
    "RequestMethods": ("ast::List<ast::RequestMethod>", "nums"),
    "MediaTypes": ("ast::List<ast::MediaType>", "texts"),
    "Dependencies": ("ast::Dependencies", "deps"),
    "FileSet": ("location::FileSet", "other"),
}
TAGS = {"optional", "nilable", "scoped", "scopeVisit", "scopeExit", "nocompare"}

# The per-node code of the two largest sources is split into this many files of
# consecutive nodes, so that they compile in parallel (the build lists the same count).
GROUPS = 4


def groups(nodes):
    """GROUPS slices of consecutive nodes, as even as the count allows."""
    size, rest = divmod(len(nodes), GROUPS)
    out, start = [], 0
    for g in range(GROUPS):
        end = start + size + (1 if g < rest else 0)
        out.append(nodes[start:end])
        start = end
    return out


class Field:
    def __init__(self, name, shape, kind, tags):
        self.name, self.shape, self.kind, self.tags = name, shape, kind, tags

    @property
    def is_child(self):
        return self.shape in ("child", "list", "map")

    def cpp_type(self):
        if self.shape == "scalar":
            return SCALARS[self.kind][0]
        ref = "ast::Ref<ast::%s>" % self.kind
        if self.shape == "child":
            return ref
        if self.shape == "list":
            return "ast::List<%s>" % ref
        return "ast::Map<%s>" % ref

    def category(self):
        if self.shape == "scalar":
            return SCALARS[self.kind][1]
        return {"child": "child", "list": "children", "map": "childmap"}[self.shape]


class NodeDef:
    def __init__(self, name, order, families):
        self.name, self.order, self.families = name, order, families
        self.fields, self.text, self.custom = [], None, set()
        self.hooks, self.nodehooks, self.methods = set(), set(), []
        self.constant = "NodeOrder" + name
        self.engine = False


def parse(path):
    nodes = []
    cur = None
    for lineno, raw in enumerate(open(path, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        words = line.split()
        where = "%s:%d" % (path, lineno)
        if words[0] in ("node", "engine"):
            cur = NodeDef(words[1], None if words[2] == "-" else int(words[2]), words[3:])
            cur.engine = words[0] == "engine"
            for f in cur.families:
                if f not in FAMILIES:
                    sys.exit("%s: unknown family %s" % (where, f))
            if not cur.engine and any(n.engine for n in nodes):
                sys.exit("%s: tree nodes come before the engine kinds" % where)
            nodes.append(cur)
        elif words[0] == "field":
            name = words[1]
            if words[2] in ("list", "map"):
                shape, kind, tags = words[2], words[3], words[4:]
            elif words[2] in SCALARS:
                shape, kind, tags = "scalar", words[2], words[3:]
            else:
                shape, kind, tags = "child", words[2], words[3:]
            for t in tags:
                if t not in TAGS:
                    sys.exit("%s: unknown tag %s" % (where, t))
            cur.fields.append(Field(name, shape, kind, set(tags)))
        elif words[0] == "text":
            parts = shlex.split(line.strip())
            cur.text = (parts[1], parts[2:])
        elif words[0] == "custom":
            cur.custom |= set(words[1:])
        elif words[0] == "hooks":
            cur.hooks |= set(words[1:])
        elif words[0] == "nodehooks":
            cur.nodehooks |= set(words[1:])
        elif words[0] == "constant":
            cur.constant = words[1]
        elif words[0] == "method":
            cur.methods.append(line.strip()[len("method "):])
        else:
            sys.exit("%s: unknown line" % where)
    names = {n.name for n in nodes}
    for n in nodes:
        for f in n.fields:
            if f.shape != "scalar" and f.kind not in names and f.kind not in FAMILIES:
                sys.exit("%s: field %s has unknown kind %s" % (n.name, f.name, f.kind))
            if f.category() == "other" and "nocompare" not in f.tags and "Compare" not in n.custom:
                sys.exit("%s: field %s cannot be compared" % (n.name, f.name))
        if n.engine:
            if n.fields or n.text or n.custom or n.hooks or n.nodehooks or n.methods:
                sys.exit("%s: an engine kind has no definition beyond its families" % n.name)
            continue
        if n.text is None and "String" not in n.custom:
            sys.exit("%s: no text form" % n.name)
        if n.text:
            fmt, args = n.text
            if fmt.count("%s") != len(args):
                sys.exit("%s: text format and fields differ" % n.name)
    return nodes


def families_expr(n):
    if not n.families:
        return "ast::FamilySet{0}"
    return " | ".join("ast::Bit(ast::Family::%s)" % f for f in n.families)


HEADER = "// Generated by src/model/ast/gen/gen_nodes.py from src/model/ast/nodes.def. Do not edit.\n"


def gen_kind_header(nodes):
    out = [HEADER, "#pragma once\n", "#include <cstdint>\n",
           "namespace kelvatrix::model::ast {\n",
           "/// The node types of the syntax tree, in the order of their definitions.",
           "enum class NodeKind : uint8_t {"]
    for n in nodes:
        out.append("  %s," % n.name)
    out.append("};\n")
    tree = [n for n in nodes if not n.engine]
    out.append("/// The kinds of the tree's own node types, which come first.")
    out.append("inline constexpr int kNodeKindCount = %d;" % len(tree))
    out.append("/// Every kind, also those of the engine's own nodes (classes written there).")
    out.append("inline constexpr int kAllNodeKindCount = %d;\n" % len(nodes))
    out.append("// The fixed node orders (the variadic parameter takes that of its array type).")
    for n in nodes:
        if n.order is not None:
            out.append("inline constexpr int64_t %s = %d;" % (n.constant, n.order))
    out.append("\n}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def ctor_params(n):
    return ", ".join("%s %s_" % (f.cpp_type(), f.name) for f in n.fields)


def gen_nodes_header(nodes):
    out = [HEADER, "#pragma once\n", '#include "encoding/json.h"', '#include "model/ast/node.h"\n',
           "namespace kelvatrix::model::ast {\n"]
    for n in nodes:
        out.append("class %s;" % n.name)
    out.append("")
    for n in nodes:
        out.append("/// The %s node." % n.name)
        out.append("class %s final : public Node {" % n.name)
        out.append(" public:")
        out.append("  static constexpr ast::NodeKind kKind = ast::NodeKind::%s;" % n.name)
        out.append("  static constexpr ast::FamilySet kFamilies = %s;" % families_expr(n))
        out.append("  %s() : Node(kKind, kFamilies) {}" % n.name)
        if n.fields:
            explicit = "explicit " if len(n.fields) == 1 else ""
            out.append("  %s%s(%s);" % (explicit, n.name, ctor_params(n)))
        out.append("")
        for f in n.fields:
            out.append("  %s %s%s;" % (f.cpp_type(), f.name, " = 0" if f.category() == "num" and f.shape == "scalar" else (" = false" if f.kind == "bool" else "")))
        out.append("")
        out.append("  std::string String() const override;")
        out.append("  Error Walk(Scope* scope, bool postOrder, const WalkVisitor& f) override;")
        out.append("  Error Swap(Scope* scope, bool postOrder, const SwapCallback& f) override;")
        out.append("  const reflect::Type* DynamicType() const override;")
        out.append("  static const reflect::Type* ReflectType();")
        out.append("  /// The node's JSON object.")
        out.append("  encoding::EncodeResult MarshalJSON() const;")
        out.append("  /// Fills the node from JSON of exactly this node type; unchanged on failure.")
        out.append("  Error UnmarshalJSON(std::string_view data);")
        if "NodeOrder" in n.custom:
            out.append("  int64_t NodeOrder() const override;")
        if "visit" in n.hooks:
            out.append("  Error ScopeVisit(Scope& scope) override;")
        if "exit" in n.hooks:
            out.append("  void ScopeExit(Scope& scope) override;")
        for m in n.methods:
            out.append("  " + m)
        out.append("")
        out.append(" protected:")
        out.append("  int CompareFields(const Node& other) const override;")
        out.append("};\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


# The default comparison of a field by its category: the field, then the other's.
COMPARE_FORMATS = {
    "text": "CompareText(%s, %s)",
    "num": "CompareValues(%s, %s)",
    "bool": "CompareValues(%s, %s)",
    "modifier": "CompareValues(%s.value, %s.value)",
    "child": "CompareNodes(%s.raw(), %s.raw())",
    "children": "CompareSlicesNode(%s, %s)",
    "childmap": "CompareNodeMaps(%s, %s)",
    "texts": "CompareTextLists(%s, %s)",
    "nums": "CompareValueLists(%s, %s)",
    "deps": "CompareDependencies(%s, %s)",
}

# The default text form of a field by its category.
TEXT_FORMATS = {
    "text": "%s",
    "bool": '(%s ? "true" : "false")',
    "num": "std::to_string(static_cast<uint64_t>(%s))",
    "modifier": "%s.String()",
    "child": "NodeText(%s.raw())",
    "children": "JoinNodes(%s)",
    "childmap": "JoinNodeMap(%s)",
    "texts": "JoinTexts(%s)",
    "nums": "JoinValues(%s)",
}


def compare_expr(f, a, b):
    c = f.category()
    if c not in COMPARE_FORMATS:
        raise ValueError(c)
    return COMPARE_FORMATS[c] % (a, b)


def text_expr(f):
    c = f.category()
    if c not in TEXT_FORMATS:
        raise ValueError("%s cannot be printed" % f.name)
    return TEXT_FORMATS[c] % f.name


def gen_nodes_cpp(nodes):
    out = [HEADER, '#include "model/ast/nodes.h"\n', '#include "model/ast/json_support.h"', '#include "model/ast/node_support.h"',
           '#include "reflect/record.h"\n', "namespace kelvatrix::model::ast {\n"]
    # Kind tables.
    out.append("namespace {")
    out.append("constexpr const char* kKindNames[] = {")
    for n in nodes:
        out.append('    "%s",' % n.name)
    out.append("};")
    out.append("constexpr FamilySet kKindFamilies[] = {")
    for n in nodes:
        out.append("    %s," % (families_expr(n) if n.engine else n.name + "::kFamilies"))
    out.append("};")
    out.append("constexpr int64_t kKindOrders[] = {")
    for n in nodes:
        out.append("    %s," % (n.constant if n.order is not None else "-1"))
    out.append("};")
    out.append("}  // namespace\n")
    out.append("std::string_view NodeKindName(NodeKind k) { return kKindNames[static_cast<int>(k)]; }")
    out.append("FamilySet NodeKindFamilies(NodeKind k) { return kKindFamilies[static_cast<int>(k)]; }")
    out.append("int64_t NodeKindOrder(NodeKind k) { return kKindOrders[static_cast<int>(k)]; }\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def gen_nodes_group_cpp(nodes):
    out = [HEADER, '#include "model/ast/nodes.h"\n', '#include "model/ast/json_support.h"', '#include "model/ast/node_support.h"',
           '#include "reflect/record.h"\n', "namespace kelvatrix::model::ast {\n"]
    for n in nodes:
        N = n.name
        if n.fields:
            inits = ", ".join("%s(std::move(%s_))" % (f.name, f.name) for f in n.fields)
            out.append("%s::%s(%s) : Node(kKind, kFamilies), %s {}" % (N, N, ctor_params(n), inits))
        if "Compare" not in n.custom:
            out.append("int %s::CompareFields(const Node& other) const {" % N)
            fs = [f for f in n.fields if "nocompare" not in f.tags]
            if fs:
                out.append("  const auto& o = static_cast<const %s&>(other);" % N)
                for f in fs:
                    out.append("  if (int c = %s) return c;" % compare_expr(f, f.name, "o." + f.name))
            out.append("  return 0;")
            out.append("}")
        if "String" not in n.custom:
            fmt, args = n.text
            pieces = fmt.split("%s")
            fields = {f.name: f for f in n.fields}
            expr = []
            for i, p in enumerate(pieces):
                if p:
                    expr.append('std::string_view("%s")' % p.replace('"', '\\"'))
                if i < len(args):
                    expr.append(text_expr(fields[args[i]]))
            out.append("std::string %s::String() const {" % N)
            out.append("  std::string s;")
            for e in expr:
                out.append("  s += %s;" % e)
            out.append("  return s;")
            out.append("}")
        out.append("const reflect::Type* %s::DynamicType() const {" % N)
        out.append("  static const reflect::Type* t = NodePointerType(ReflectType());")
        out.append("  return t;")
        out.append("}")
        out.append("const reflect::Type* %s::ReflectType() {" % N)
        out.append('  static const reflect::Type* t = jsondetail::WithNodeJSON<%s>(reflect::RecordBuilder<%s>("model/ast", "%s")' % (N, N, N))
        out.append('      .Field<&%s::CompactFileRange>("CompactFileRange", RangeFieldTags())' % N)
        for f in n.fields:
            out.append('      .Field<&%s::%s>("%s")' % (N, f.name, f.name))
        out.append("      .Build());")
        out.append("  return t;")
        out.append("}\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


SHAPE_SUFFIXES = {"child": "Child", "list": "List", "map": "Map"}


def field_walk(f, helper):
    return "%s%s(%s, scope, postOrder, f)" % (helper, SHAPE_SUFFIXES[f.shape], f.name)


def traversal_body(n, helper, visit_node):
    """The body shared by Walk and Swap; visit_node tells whether the node itself is
    handed to the callback (Walk)."""
    out = []
    if "visit" in n.nodehooks:
        out.append("    if (scope) {")
        out.append("      if (Error e = HookVisit(*scope, *this)) return e;")
        out.append("    }")
    if visit_node:
        out.append("    if (!postOrder) {")
        out.append("      WalkAnswer a = f(scope, *this);")
        out.append("      if (a.err) return a.err;")
        if "exit" in n.nodehooks and "visit" in n.nodehooks:
            out.append("      if (!a.forward) {")
            out.append("        if (scope) HookExit(*scope, *this);")
            out.append("        return nullptr;")
            out.append("      }")
        else:
            out.append("      if (!a.forward) return nullptr;")
        out.append("    }")
    for f in n.fields:
        if not f.is_child:
            continue
        call = field_walk(f, helper)
        if "scoped" in f.tags:
            out.append("    if (%s) {" % f.name)
            out.append("      if (scope) {")
            out.append("        if (Error e = HookVisit(*scope, *this)) return e;")
            out.append("      }")
            out.append("      if (Error e = %s) return e;" % call)
            out.append("      if (scope) HookExit(*scope, *this);")
            out.append("    }")
            continue
        if "scopeVisit" in f.tags:
            out.append("    if (scope) {")
            out.append("      if (Error e = HookVisit(*scope, *this)) return e;")
            out.append("    }")
        out.append("    if (Error e = %s) return e;" % call)
        if "scopeExit" in f.tags:
            out.append("    if (scope) HookExit(*scope, *this);")
    if visit_node:
        out.append("    if (postOrder) {")
        out.append("      if (Error e = f(scope, *this).err) return e;")
        out.append("    }")
    if "exit" in n.nodehooks:
        out.append("    if (scope) HookExit(*scope, *this);")
    out.append("    return nullptr;")
    return out


def gen_traversal(nodes, method, cb_type, helper, visit_node):
    out = [HEADER, '#include "model/ast/nodes.h"', '#include "model/ast/traverse.h"\n',
           "namespace kelvatrix::model::ast {\n"]
    for n in nodes:
        out.append("Error %s::%s(Scope* scope, bool postOrder, const %s& f) {" % (n.name, method, cb_type))
        if not visit_node and not any(f.is_child for f in n.fields):
            out.append("  return nullptr;")
            out.append("}\n")
            continue
        out.append("  return Traverse(scope, *this, [&]() -> Error {")
        out.extend(traversal_body(n, helper, visit_node))
        out.append("  });")
        out.append("}\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def gen_sample(nodes):
    out = [HEADER, '#include "model/ast/node_sample.h"\n', "namespace kelvatrix::model::ast {\n",
           "Ref<Node> NewSample(NodeKind kind, const SampleLeaf& leaf) {",
           "  switch (kind) {"]
    for n in nodes:
        out.append("    case NodeKind::%s: {" % n.name)
        out.append("      auto n = MakeNode<%s>();" % n.name)
        for f in n.fields:
            if not f.is_child:
                continue
            get = 'SampleChild<ast::%s>(leaf, "%s", "%s' % (f.kind, f.kind, f.name)
            if f.shape == "child":
                out.append('      n->%s = %s");' % (f.name, get))
            elif f.shape == "list":
                out.append('      n->%s = std::vector<Ref<ast::%s>>{%s0"), %s1")};' % (f.name, f.kind, get, get))
            else:
                out.append('      n->%s = std::map<std::string, Ref<ast::%s>>{{"k", %s0")}};' % (f.name, f.kind, get))
        out.append("      return n;")
        out.append("    }")
    out.append("    default:")
    out.append("      break;")
    out.append("  }")
    out.append("  return nullptr;")
    out.append("}\n")
    out.extend(gen_sample_values(nodes))
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


FAMILY_WORDS = ["Clause", "Expression", "Statement", "Type"]

# Node decoders: stem, accepted type, error when the node is not one.
NODE_DECODERS = [
    ("Annotation", "ErrNotAnAnnotation"), ("Catch", "ErrNotACatch"),
    ("ClauseCase", "ErrNotAClauseCase"), ("Declaration", "ErrNotADeclaration"),
    ("Expression", "ErrNotAnExpression"), ("Function", "ErrNotAFunction"),
    ("MockEntry", "ErrNotAMockEntry"), ("Statement", "ErrNotAStatement"),
    ("StatementBlock", "ErrNotAStatementBlock"), ("Type", "ErrNotAType"),
    ("TypeGenericParameter", "ErrNotATypeGenericParameter"), ("TypeNamed", "ErrNotATypeNamed"),
    ("TypePrimitive", "ErrNotATypePrimitive"), ("TypeReference", "ErrNotATypeReference"),
    ("Variable", "ErrNotAVariable"),
]
LIST_DECODERS = ["Annotation", "Catch", "ClauseCase", "Declaration", "Expression", "Function",
                 "MockEntry", "Statement", "Type", "TypeGenericParameter", "TypeNamed", "Variable"]
# Scalar kinds read by a decoder of their own (the rest go through the JSON reader).
SCALAR_DECODERS = {
    "TypePrimitiveKind": "UnmarshalJSONTypePrimitiveKind",
    "ExpressionUnaryOperatorKind": "UnmarshalJSONExpressionUnaryOperatorKind",
    "ExpressionBinaryOperatorKind": "UnmarshalJSONExpressionBinaryOperatorKind",
    "StatementBranchKind": "UnmarshalJSONStatementBranchKind",
    "ImportPath": "UnmarshalJSONImportPath",
    "MediaTypes": "UnmarshalJSONMediaTypeSlice",
    "RequestMethods": "UnmarshalJSONRequestMethodSlice",
    "Modifier": "UnmarshalJSONModifier",
    "FileSet": "UnmarshalJSONFileSet",
}


def json_names(n):
    """("nodeType", "nodeKind" or None) of a node type."""
    for w in FAMILY_WORDS:
        if n.name.startswith(w) and len(n.name) > len(w):
            return w, n.name[len(w):]
    return n.name, None


def json_write_value(f):
    v = "n." + f.name
    if f.shape == "child":
        return "AppendNodeJSON(out, %s.raw())" % v
    if f.shape == "list":
        return "AppendNodeList(out, %s)" % v
    if f.shape == "map":
        return "AppendNodeMap(out, %s)" % v
    if SCALARS[f.kind][1] == "text":
        return None
    if f.kind in ("FileSet", "Dependencies"):
        return "Append%s(out, %s)" % (f.kind, v)
    return "AppendValue(out, %s)" % v


def json_read_field(f):
    raw = 'Member(m, "%s")' % f.name
    if f.shape == "child":
        dec = "UnmarshalJSON%s" % f.kind
    elif f.shape == "list":
        dec = "UnmarshalJSON%sSlice" % f.kind
    elif f.shape == "map":
        dec = "UnmarshalJSONStringTo%sMap" % f.kind
    elif f.kind in SCALAR_DECODERS:
        dec = SCALAR_DECODERS[f.kind]
    else:
        return ["if (Error e = ReadPlain(%s, &n->%s)) return {nullptr, e};" % (raw, f.name)]
    return ["auto d = %s(%s);" % (dec, raw),
            "if (d.err) return {nullptr, d.err};",
            "n->%s = std::move(d.value);" % f.name]


def gen_json_group(nodes):
    out = [HEADER, '#include "model/ast/json_support.h"\n',
           "namespace kelvatrix::model::ast {\n", "namespace jsondetail {\n"]
    # Writers.
    for n in nodes:
        N = n.name
        typ, kind = json_names(n)
        keys = sorted([(f.name, f) for f in n.fields], key=lambda kv: ('"%s"' % kv[0]).encode())
        out.append("Error Append%s(std::string& out, const %s& n) {" % (N, N))
        sep = "{"
        for name, f in keys:
            out.append('  out += "%s\\"%s\\":";' % (sep, name))
            sep = ","
            w = json_write_value(f)
            if w is None:
                out.append("  AppendString(out, n.%s);" % f.name)
            else:
                out.append("  if (Error e = %s) return e;" % w)
        tail = ""
        if kind is not None:
            tail += '\\"nodeKind\\":\\"%s\\",' % kind
        tail += '\\"nodeType\\":\\"%s\\",\\"range\\":' % typ
        out.append('  out += "%s%s";' % (sep, tail))
        out.append("  if (Error e = AppendValue(out, n.CompactFileRange)) return e;")
        out.append("  out.push_back('}');")
        out.append("  return nullptr;")
        out.append("}\n")
    # Readers.
    for n in nodes:
        if n.name in ("Nil", "Literal"):
            continue
        out.append("Decoded<Ref<Node>> Read%s(const Members& m) {" % n.name)
        out.append("  auto n = MakeNode<%s>();" % n.name)
        out.append('  if (Has(m, "range")) {')
        out.append('    if (Error e = ReadPlain(Member(m, "range"), &n->CompactFileRange)) return {nullptr, e};')
        out.append("  }")
        for f in n.fields:
            if "optional" in f.tags:
                out.append('  if (Has(m, "%s")) {' % f.name)
            else:
                out.append("  {")
            for line in json_read_field(f):
                out.append("    " + line)
            out.append("  }")
        out.append("  return {n, nullptr};")
        out.append("}\n")
    out.append("}  // namespace jsondetail\n")
    out.append("using namespace jsondetail;\n")
    # Per-type methods.
    for n in nodes:
        N = n.name
        out.append("encoding::EncodeResult %s::MarshalJSON() const { return MarshalNodeJSON(this); }" % N)
        out.append("Error %s::UnmarshalJSON(std::string_view data) {" % N)
        out.append("  auto d = ast::UnmarshalJSON(data);")
        out.append("  if (d.err) return NewInternalError(d.err, std::string(data));")
        out.append("  auto r = As<%s>(d.value);" % N)
        out.append("  if (!r) return NewInternalError(ErrFormatTypeCastOfUnexpectedType, Ref<%s>());" % N)
        out.append("  CompactFileRange = r->CompactFileRange;")
        for f in n.fields:
            out.append("  %s = r->%s;" % (f.name, f.name))
        out.append("  return nullptr;")
        out.append("}\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def gen_json(nodes):
    out = [HEADER, '#include "model/ast/json_support.h"\n',
           "namespace kelvatrix::model::ast {\n", "namespace jsondetail {\n"]
    out.append("// Writers and readers of each node type, in the json_gen_N sources.")
    for n in nodes:
        out.append("Error Append%s(std::string& out, const %s& n);" % (n.name, n.name))
        if n.name not in ("Nil", "Literal"):
            out.append("Decoded<Ref<Node>> Read%s(const Members& m);" % n.name)
    out.append("")
    out.append("Error AppendNodeJSON(std::string& out, const Node* n) {")
    out.append('  if (n == nullptr) {')
    out.append('    out += "null";')
    out.append("    return nullptr;")
    out.append("  }")
    out.append("  DepthGuard guard;")
    out.append("  if (guard.TooDeep()) return NestedTooDeeply();")
    out.append("  switch (n->KindOf()) {")
    for n in nodes:
        out.append("    case NodeKind::%s: return Append%s(out, static_cast<const %s&>(*n));" % (n.name, n.name, n.name))
    out.append("    default:")
    out.append("      break;")
    out.append("  }")
    out.append("  return NewInternalError(ErrUnknownTypeKind, std::string(NodeKindName(n->KindOf())));")
    out.append("}\n")
    # Names.
    out.append("bool IsFamilyWord(std::string_view name) {")
    out.append("  return %s;" % " || ".join('name == "%s"' % w for w in FAMILY_WORDS))
    out.append("}\n")
    out.append("bool NodeKindByName(std::string_view name, NodeKind* kind) {")
    for n in nodes:
        typ, k = json_names(n)
        if k is None:
            out.append('  if (name == "%s") return *kind = NodeKind::%s, true;' % (typ, n.name))
    out.append("  return false;")
    out.append("}\n")
    out.append("bool NodeKindByFamilyKind(std::string_view family, std::string_view kind, NodeKind* out) {")
    for n in nodes:
        typ, k = json_names(n)
        if k is not None:
            out.append('  if (family == "%s" && kind == "%s") return *out = NodeKind::%s, true;' % (typ, k, n.name))
    out.append("  return false;")
    out.append("}\n")
    # Readers by kind.
    out.append("Decoded<Ref<Node>> ReadNodeOfKind(NodeKind kind, const Members& m) {")
    out.append("  switch (kind) {")
    for n in nodes:
        if n.name in ("Nil", "Literal"):
            out.append("    case NodeKind::%s: return UnmarshalJSONCustom%s(m);" % (n.name, n.name))
        else:
            out.append("    case NodeKind::%s: return Read%s(m);" % (n.name, n.name))
    out.append("    default:")
    out.append("      break;")
    out.append("  }")
    out.append("  return {nullptr, NewInternalError(ErrUnknownTypeKind, std::string(NodeKindName(kind)))};")
    out.append("}\n")
    out.append("}  // namespace jsondetail\n")
    out.append("using namespace jsondetail;\n")
    # Generic entry.
    out.append("""Decoded<Ref<Node>> UnmarshalJSON(std::string_view data) {
  DepthGuard guard;
  if (guard.TooDeep()) return {nullptr, NestedTooDeeply()};
  CheckedText checked(data);
  if (checked.err) return {nullptr, Wrap(checked.err, data)};
  std::optional<Members> m;
  if (Error e = SplitObject(data, &m)) return {nullptr, Wrap(e, data)};
  if (!m) return {};
  std::string_view rawType = Member(*m, "nodeType");
  std::string name;
  if (Error e = encoding::JSONUnmarshal(rawType, &name)) return {nullptr, Wrap(e, rawType)};
  NodeKind kind{};
  if (IsFamilyWord(name)) {
    std::string_view rawKind = Member(*m, "nodeKind");
    std::string k;
    if (Error e = encoding::JSONUnmarshal(rawKind, &k)) return {nullptr, Wrap(e, rawKind)};
    if (!NodeKindByFamilyKind(name, k, &kind)) return {nullptr, NewInternalError(ErrUnknownKind, k)};
  } else if (!NodeKindByName(name, &kind)) {
    return {nullptr, NewInternalError(ErrUnknownTypeKind, name)};
  }
  return ReadNodeOfKind(kind, *m);
}

encoding::EncodeResult MarshalNodeJSON(const Node* n) {
  encoding::EncodeResult r;
  if (Error e = AppendNodeJSON(r.bytes, n)) return {std::string(), e};
  return r;
}
""")
    for stem, err in NODE_DECODERS:
        out.append("Decoded<Ref<%s>> UnmarshalJSON%s(std::string_view raw) { return ReadNodeAs<%s>(raw, %s); }" % (stem, stem, stem, err))
    out.append("")
    for stem in LIST_DECODERS:
        out.append("Decoded<List<Ref<%s>>> UnmarshalJSON%sSlice(std::string_view raw) {" % (stem, stem))
        out.append("  return ReadList<%s>(raw, UnmarshalJSON%s);" % (stem, stem))
        out.append("}")
    out.append("")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def gen_json_decoders_header():
    out = [HEADER, "#pragma once\n", "#include <string_view>\n",
           '#include "model/ast/decoded.h"', '#include "model/ast/nodes.h"\n',
           "namespace kelvatrix::model::ast {\n",
           "/// Node decoders: an empty text or null gives no node; a node outside the accepted",
           '/// family or type fails with that family\'s "not a ..." error.']
    for stem, _ in NODE_DECODERS:
        out.append("Decoded<Ref<%s>> UnmarshalJSON%s(std::string_view raw);" % (stem, stem))
    out.append("")
    out.append("/// List decoders: an empty text or null gives a null list, [] an empty one.")
    for stem in LIST_DECODERS:
        out.append("Decoded<List<Ref<%s>>> UnmarshalJSON%sSlice(std::string_view raw);" % (stem, stem))
    out.append("\n}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


def gen_serialize(nodes):
    out = [HEADER, "#include <mutex>\n", '#include "encoding/binary.h"', '#include "model/ast/json.h"\n',
           "namespace kelvatrix::model::ast {\n",
           "void RegisterNodeTypes() {",
           "  static std::once_flag once;",
           "  std::call_once(once, [] {"]
    for n in sorted(nodes, key=lambda n: n.name):
        out.append("    encoding::RegisterInterfaceType(reflect::TypeOf<Ref<%s>>());" % n.name)
    out.append("  });")
    out.append("}\n")
    out.append("}  // namespace kelvatrix::model::ast")
    return "\n".join(out) + "\n"


SAMPLE_VALUES = {
    "string": '"%s value <&>\\u2028"',
    "TypePrimitiveKind": '"int"',
    "ExpressionUnaryOperatorKind": '"-"',
    "ExpressionBinaryOperatorKind": '"mod"',
    "StatementBranchKind": '"continue"',
    "ImportPath": '"example.com/p"',
    "bool": "true",
    "uint8": "7",
    "uint64": "9",
    "Modifier": "ast::Modifier(3)",
    "strings": 'std::vector<std::string>{"a", "b"}',
    "int64s": "std::vector<int64_t>{1, -2}",
    "ranges": "std::vector<location::CompactFileRange>{location::CompactFileRange{location::CompactFileLocation(5), location::CompactFileLocation(6)}}",
    "RequestMethods": "std::vector<ast::RequestMethod>{ast::RequestMethod::RequestMethodPost, static_cast<ast::RequestMethod>(99)}",
    "MediaTypes": 'std::vector<ast::MediaType>{"application/json", "FOO"}',
    "Dependencies": 'std::map<std::string, std::vector<std::string>>{{"go", {"x", "y"}}}',
}


def gen_sample_values(nodes):
    out = ["/// Sets every field that holds no child to a value other than its zero value",
           "/// and gives the node a range.",
           "void FillSampleValues(Node& node) {",
           "  node.CompactFileRange = location::CompactFileRange{location::CompactFileLocation(281474993487874), location::CompactFileLocation(281474993487880)};",
           "  switch (node.KindOf()) {"]
    for n in nodes:
        out.append("    case NodeKind::%s: {" % n.name)
        scalars = [f for f in n.fields if f.shape == "scalar"]
        if scalars:
            out.append("      auto& n = static_cast<%s&>(node);" % n.name)
        for f in scalars:
            if f.kind == "FileSet":
                out.append('      n.%s.Add("a.go");' % f.name)
                continue
            v = SAMPLE_VALUES[f.kind]
            if f.kind == "string":
                v = v % f.name
            out.append("      n.%s = %s;" % (f.name, v))
        out.append("      return;")
        out.append("    }")
    out.append("    default:")
    out.append("      return;")
    out.append("  }")
    out.append("}\n")
    return out


def write(path, text):
    # Rewrite only on change so that dependants do not rebuild needlessly.
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gen_nodes.py nodes.def OUTDIR")
    nodes = parse(sys.argv[1])
    tree = [n for n in nodes if not n.engine]
    outdir = sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    write(os.path.join(outdir, "node_kind_gen.h"), gen_kind_header(nodes))
    write(os.path.join(outdir, "nodes_gen.h"), gen_nodes_header(tree))
    write(os.path.join(outdir, "nodes_gen.cpp"), gen_nodes_cpp(nodes))
    for i, group in enumerate(groups(tree), 1):
        write(os.path.join(outdir, "nodes_gen_%d.cpp" % i), gen_nodes_group_cpp(group))
        write(os.path.join(outdir, "json_gen_%d.cpp" % i), gen_json_group(group))
    write(os.path.join(outdir, "walk_gen.cpp"),
          gen_traversal(tree, "Walk", "WalkVisitor", "Walk", True))
    write(os.path.join(outdir, "swap_gen.cpp"),
          gen_traversal(tree, "Swap", "SwapCallback", "Swap", False))
    write(os.path.join(outdir, "json_gen.cpp"), gen_json(tree))
    write(os.path.join(outdir, "json_decoders_gen.h"), gen_json_decoders_header())
    write(os.path.join(outdir, "serialize_gen.cpp"), gen_serialize(tree))
    write(os.path.join(outdir, "sample_gen.cpp"), gen_sample(tree))


if __name__ == "__main__":
    main()
