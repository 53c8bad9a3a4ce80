#!/usr/bin/env python3
"""Generates a typed grammar tree from a tree-sitter grammar's node-types.json.

Usage: gen_typed_tree.py NODE_TYPES OVERLAY MANIFEST NAMESPACE INCLUDE_DIR OUT_DIR [PARTS]

The overlay removes what the typed tree does not hold; the manifest states what the
typed tree is built for (kinds, families, field names, tokens, counts). A grammar that
departs from the manifest stops the build with the differences listed.

Writes to OUT_DIR: typed_tree_gen.h (records, kinds, token names), unmarshal_gen.h and
unmarshal_gen_N.cpp (the grammar's reader and the readers of its kinds, split in PARTS
files), walk_gen.cpp, kinds_gen.cpp and dump_gen.cpp (the test-only S-expression dump).
INCLUDE_DIR is the include path of the grammar's hand-written headers that the generated
code builds on (node.h, errors.h, dump.h); what every grammar shares, the generated code
takes from the frame in language/treesitter.
"""

import json
import os
import sys


def camel(name):
    return "".join(p[:1].upper() + p[1:] for p in name.strip("_").split("_"))


class Grammar:
    def __init__(self, node_types, overlay, manifest):
        self.manifest = manifest
        drop_kinds = set(overlay.get("drop_kinds", []))
        drop_tokens = set(overlay.get("drop_tokens", []))
        self.dropped = sorted(drop_kinds | drop_tokens)
        unnamed = set(overlay.get("unnamed_tokens", []))
        drop_fields = set(overlay.get("drop_fields", []))
        replace = overlay.get("replace_children", {})

        def keep(t):
            return t["type"] not in (drop_kinds if t["named"] else drop_tokens)

        self.supertypes = {}
        self.kinds = {}
        self.tokens = []
        # Kinds of an earlier grammar version that the pinned one lacks, and types that a
        # kind admitted there besides the pinned one's.
        node_types = node_types + overlay.get("add_kinds", [])
        more_children = overlay.get("add_children_types", {})
        for e in node_types:
            if not e["named"]:
                if e["type"] not in drop_tokens and e["type"] not in unnamed:
                    self.tokens.append(e["type"])
                continue
            if e["type"] in drop_kinds:
                continue
            if "subtypes" in e:
                self.supertypes[e["type"]] = [t["type"] for t in e["subtypes"] if keep(t)]
                continue
            fields = {}
            for fname, f in sorted(e.get("fields", {}).items()):
                if fname in drop_fields:
                    continue
                types = [t for t in f["types"] if keep(t)]
                if types:
                    fields[fname] = dict(f, types=types)
            children = replace.get(e["type"], e.get("children"))
            if children is not None and e["type"] in more_children:
                children = dict(children, types=children["types"] + more_children[e["type"]])
            if children is not None:
                types = [t for t in children["types"] if keep(t)]
                children = dict(children, types=types) if types else None
            self.kinds[e["type"]] = {"fields": fields, "children": children}
        self.family_of_super = {}
        for fam, spec in manifest["families"].items():
            self.family_of_super[spec["supertype"]] = fam

    # Shapes -------------------------------------------------------------------

    def is_leaf(self, kind):
        k = self.kinds[kind]
        return not k["fields"] and k["children"] is None

    def element(self, types):
        """(category, name): ('kind', kind) | ('family', Family) | ('token', '') | ('node', '')."""
        if len(types) == 1 and types[0]["named"]:
            t = types[0]["type"]
            if t in self.family_of_super:
                return ("family", self.family_of_super[t])
            return ("kind", t)
        if all(not t["named"] for t in types):
            return ("token", "")
        return ("node", "")

    def children_field(self, kind):
        c = self.kinds[kind]["children"]
        if c is None:
            return None
        cat, name = self.element(c["types"])
        multiple = c["multiple"]
        if cat == "kind":
            fname = camel(name) + ("s" if multiple else "")
        elif cat == "family":
            fname = name + ("s" if multiple else "")
        else:
            fname = "Children"
        admitted = []
        for t in c["types"]:
            if t["type"] in self.family_of_super:
                admitted.append(("family", self.family_of_super[t["type"]]))
            else:
                admitted.append(("kind", t["type"]))
        return {"name": fname, "cat": cat, "type": name, "multiple": multiple,
                "admitted": admitted}

    # The manifest check --------------------------------------------------------

    def family_members(self, fam, seen=None):
        spec = self.manifest["families"][fam]
        out = list(spec["kinds"])
        for n in spec["families"]:
            out += self.family_members(n)
        return out

    def check(self):
        m = self.manifest
        diffs = []

        def compare(what, want, got):
            want, got = set(want), set(got)
            for x in sorted(want - got):
                diffs.append(f"{what}: the manifest has {x!r}, the grammar does not")
            for x in sorted(got - want):
                diffs.append(f"{what}: the grammar has {x!r}, the manifest does not")

        compare("kind", m["kinds"], self.kinds)
        compare("field name", m["fields"],
                {f for k in self.kinds.values() for f in k["fields"]})
        compare("token", [t for _, t in m["tokens"]], self.tokens)
        compare("supertype", [f["supertype"] for f in m["families"].values()], self.supertypes)
        common = [k for k in self.kinds if k in set(m["kinds"])]
        compare("leaf kind", m["leaf_kinds"], [k for k in common if self.is_leaf(k)])
        compare("kind keeping every other child as a token", m["tokens_only_kinds"],
                [k for k in common if not self.is_leaf(k) and self.kinds[k]["children"] is None])
        for fam, spec in m["families"].items():
            if spec["supertype"] not in self.supertypes:
                continue
            members = self.family_members(fam) + spec["tokens"]
            if len(members) != spec["member_count"]:
                diffs.append(f"family {fam}: the manifest counts {spec['member_count']} members,"
                             f" its lists name {len(members)}")
            direct = set(spec["kinds"]) | set(spec["tokens"]) | {m["families"][n]["supertype"] for n in spec["families"]}
            compare(f"member of {fam}", direct, self.supertypes[spec["supertype"]])
        counts = m["counts"]
        got = {
            "kinds": len(self.kinds),
            "leaf": sum(1 for k in self.kinds if self.is_leaf(k)),
            "with_fields": sum(1 for k in self.kinds.values() if k["fields"]),
            "without_fields": sum(1 for n, k in self.kinds.items()
                                  if not k["fields"] and not self.is_leaf(n)),
            "with_children_field": sum(1 for k in self.kinds.values() if k["children"]),
            "tokens_only": sum(1 for n, k in self.kinds.items()
                               if not self.is_leaf(n) and k["children"] is None),
            "tokens": len(self.tokens),
            "fields": len({f for k in self.kinds.values() for f in k["fields"]}),
        }
        for key, want in counts.items():
            if got.get(key) != want:
                diffs.append(f"count {key}: the manifest says {want}, the grammar gives {got.get(key)}")
        return diffs


# Code generation -------------------------------------------------------------------


def cpp_string(s):
    # "?\?" keeps a "??" from reading as the start of a trigraph.
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"').replace("??", "?\\?") + '"'


class Writer:
    def __init__(self, g, namespace, include_dir):
        self.g = g
        self.ns = namespace
        self.q = namespace.split("::")[-1]  # qualifier for types inside records
        self.inc = include_dir
        self.kinds = sorted(g.kinds)
        self.families = sorted(g.manifest["families"])

    def rec(self, kind):
        return camel(kind)

    def field_cpp_type(self, cat, name):
        if cat == "kind":
            return f"std::unique_ptr<{self.q}::{self.rec(name)}>"
        if cat == "token":
            return f"std::unique_ptr<{self.q}::Token>"
        return "NodeRef"

    def record_fields(self, kind):
        """[(cpp field name, grammar field or None, cat, type name, multiple)] in record order."""
        out = []
        for fname, f in self.g.kinds[kind]["fields"].items():
            cat, name = self.g.element(f["types"])
            out.append((camel(fname), fname, cat, name, f["multiple"]))
        c = self.g.children_field(kind)
        if c:
            out.append((self.children_name(kind), None, c["cat"], c["type"], c["multiple"]))
        return out

    def children_name(self, kind):
        # C++ allows no member named as its class (type_parameters holds type_parameter
        # children): such a field takes a trailing underscore.
        name = self.g.children_field(kind)["name"]
        return name + "_" if name == self.rec(kind) else name

    def header(self):
        g = self.g
        o = []
        o.append("#pragma once\n// Generated by gen_typed_tree.py from the grammar's node types: do not edit.\n")
        o.append("#include <cstdint>\n#include <memory>\n#include <string>\n#include <string_view>\n#include <vector>\n")
        o.append(f'#include "{self.inc}/node.h"\n')
        o.append(f"namespace {self.ns} {{\n")
        o.append("/// The named kinds of the grammar, then `Token`.\nenum class NodeKind : std::uint16_t {")
        for k in self.kinds:
            o.append(f"  {self.rec(k)},")
        o.append("  Token,\n};\ninline constexpr int kNodeKindCount = %d;\n" % (len(self.kinds) + 1))
        o.append("/// The grammar name of a kind (\"\" for `Token`).\nstd::string_view KindName(NodeKind kind);")
        o.append("/// The kind of a grammar name; false when the name is no named kind.\nbool KindOfName(std::string_view name, NodeKind& kind);\n")
        o.append("// Family membership: whether a record satisfies the family's interface.")
        for f in self.families:
            o.append(f"bool Is{f}(NodeKind kind);")
            o.append(f"inline bool Is{f}(const Node& n) {{ return Is{f}(n.Kind()); }}")
        o.append("")
        o.append("/// The texts of the grammar's anonymous tokens.")
        for name, text in g.manifest["tokens"]:
            o.append(f"inline constexpr std::string_view {name} = {cpp_string(text)};")
        o.append("")
        o.append("/// The source text of a token; compared with the Token* constants above.")
        o.append("using TokenIdentifier = std::string;\n")
        o.append("/// An anonymous grammar node (keyword, operator, punctuation).")
        o.append("struct Token final : Node {")
        o.append("  static constexpr NodeKind kKind = NodeKind::Token;")
        o.append("  Token() : Node(kKind) {}")
        o.append("  TokenIdentifier Identifier;")
        o.append("};\n")
        for k in self.kinds:
            o.append(f"struct {self.rec(k)};")
        o.append("")
        for k in self.kinds:
            r = self.rec(k)
            o.append(f"struct {r} final : Node {{")
            o.append(f"  static constexpr NodeKind kKind = NodeKind::{r};")
            o.append(f"  {r}() : Node(kKind) {{}}")
            if g.is_leaf(k):
                o.append("  std::string Value;")
            else:
                for name, _, cat, tname, multiple in self.record_fields(k):
                    t = self.field_cpp_type(cat, tname)
                    o.append(f"  std::vector<{t}> {name};" if multiple else f"  {t} {name};")
                o.append(f"  std::vector<std::unique_ptr<{self.q}::Token>> Token;")
                o.append("  kelvatrix::Error WalkChildren(WalkContext* context, const VisitFunction& visit) override;")
            o.append("};")
        o.append("")
        o.append("/// Casts to a record when the node is of its kind, else null.")
        o.append("template <typename R>\nR* As(Node* n) { return n != nullptr && n->Kind() == R::kKind ? static_cast<R*>(n) : nullptr; }")
        o.append("template <typename R>\nconst R* As(const Node* n) { return n != nullptr && n->Kind() == R::kKind ? static_cast<const R*>(n) : nullptr; }")
        o.append("")
        o.append(f"}}  // namespace {self.ns}\n")
        return "\n".join(o)

    def unmarshal_decls(self):
        o = ["#pragma once\n// Generated by gen_typed_tree.py: the readers of every kind and family.\n",
             "#include <memory>\n#include <string_view>\n#include <vector>\n",
             f'#include "{self.inc}/errors.h"', f'#include "{FRAME_INC}/unmarshaller.h"',
             '#include "typed_tree_gen.h"\n', f"namespace {self.ns} {{\n"]
        o.append(f"using {FRAME_NS}::ChildNodes;")
        o.append(f"using {FRAME_NS}::DepthGuard;")
        o.append(f"using {FRAME_NS}::kMaxReadDepth;\n")
        o.append("/// The state of one reading of this grammar's trees.")
        o.append(f"class Unmarshaller : public {FRAME_NS}::Unmarshaller {{")
        o.append(" public:\n  explicit Unmarshaller(std::string_view source);\n};\n")
        o.append("/// A named kind by its reader, a supertype by its family's dispatcher; null for another")
        o.append("/// named node; a `Token` for an anonymous one.")
        o.append("NodeRef UnmarshalNode(Unmarshaller& u, TSNode node);")
        o.append("std::unique_ptr<Token> UnmarshalToken(Unmarshaller& u, TSNode node);")
        o.append("/// The root's non-extra children; the root itself is never read.")
        o.append("std::vector<NodeRef> UnmarshalRootNode(Unmarshaller& u, TSNode root);\n")
        for k in self.kinds:
            r = self.rec(k)
            o.append(f"std::unique_ptr<{r}> Unmarshal{r}(Unmarshaller& u, TSNode node);")
        for f in self.families:
            o.append(f"NodeRef Unmarshal{f}(Unmarshaller& u, TSNode node);")
        o.append("/// The reader of a named kind.\nNodeRef UnmarshalKind(Unmarshaller& u, NodeKind kind, TSNode node);")
        o.append("/// The dispatcher of the family whose supertype is `name`; false when none.")
        o.append("bool UnmarshalSupertype(Unmarshaller& u, std::string_view name, TSNode node, NodeRef& out);")
        o.append("/// Whether a name is a kind or token that the typed tree leaves out.")
        o.append("bool IsDroppedType(std::string_view name);")
        o.append(f"\n}}  // namespace {self.ns}\n")
        return "\n".join(o)

    def read_element(self, cat, name, node):
        if cat == "kind":
            return f"Unmarshal{self.rec(name)}(u, {node})"
        if cat == "family":
            return f"Unmarshal{name}(u, {node})"
        if cat == "token":
            return f"UnmarshalToken(u, {node})"
        return f"UnmarshalNode(u, {node})"

    def kind_reader(self, k):
        g = self.g
        r = self.rec(k)
        o = [f"std::unique_ptr<{r}> Unmarshal{r}(Unmarshaller& u, TSNode node) {{"]
        if g.is_leaf(k):
            o.append(f"  auto rec = std::make_unique<{r}>();")
            o.append("  u.SetPositions(*rec, node);")
            o.append("  rec->Value = u.Text(node);")
            o.append("  return rec;\n}\n")
            return o
        o.append("  DepthGuard guard(u, node);")
        o.append("  if (!guard.Entered()) return nullptr;")
        o.append(f"  auto rec = std::make_unique<{r}>();")
        o.append("  u.SetPositions(*rec, node);")
        o.append("  ChildNodes kids = u.childNodes(node);")
        # With records_only, a node whose reader gives no record leaves no empty list entry,
        # and an admitted child without a record is reported like one of no admitted type.
        records_only = g.manifest.get("records_only", False)
        fields = g.kinds[k]["fields"]
        if fields:
            o.append("  for (auto& [name, nodes] : kids.fieldNodes) {")
            first = True
            for fname, f in fields.items():
                cat, tname = g.element(f["types"])
                cond = "if" if first else "} else if"
                first = False
                o.append(f"    {cond} (name == {cpp_string(fname)}) {{")
                read = self.read_element(cat, tname, "n")
                if f["multiple"] and records_only and cat != "token":
                    o.append("      for (TSNode n : nodes) {")
                    o.append(f"        if (auto r = {read}) rec->{camel(fname)}.push_back(std::move(r));")
                    o.append("      }")
                elif f["multiple"]:
                    o.append(f"      for (TSNode n : nodes) rec->{camel(fname)}.push_back({read});")
                else:
                    o.append(f"      {{ TSNode n = nodes.front(); rec->{camel(fname)} = {read}; }}")
            o.append("    } else {")
            o.append("      u.addError(ErrUnknownFieldName, node);")
            o.append("      return nullptr;")
            o.append("    }")
            o.append("  }")
        c = g.children_field(k)
        o.append("  for (TSNode child : kids.additionalChildren) {")
        if c is None:
            o.append("    rec->Token.push_back(UnmarshalToken(u, child));")
        else:
            cname = self.children_name(k)
            store = (f"rec->{cname}.push_back(std::move(r));" if c["multiple"]
                     else f"rec->{cname} = std::move(r);")
            o.append("    std::string_view type = ts_node_type(child);")
            o.append("    (void)type;")
            o.append("    bool matched = false;")
            for cat, name in c["admitted"]:
                if c["cat"] == "node" and not records_only:
                    # Several admitted: a kind matched by name keeps its result, even null.
                    if cat == "kind":
                        o.append(f"    if (!matched && type == {cpp_string(name)}) {{")
                        o.append(f"      NodeRef r = Unmarshal{self.rec(name)}(u, child);")
                        o.append(f"      {store}")
                        o.append("      matched = true;")
                        o.append("    }")
                    else:
                        o.append("    if (!matched) {")
                        o.append(f"      NodeRef r = Unmarshal{name}(u, child);")
                        o.append(f"      if (r != nullptr) {{ {store} matched = true; }}")
                        o.append("    }")
                else:
                    if cat == "kind" and c["cat"] == "node":
                        o.append(f"    if (!matched && type == {cpp_string(name)}) {{")
                        o.append(f"      NodeRef r = Unmarshal{self.rec(name)}(u, child);")
                    elif cat == "kind":
                        o.append(f"    if (!matched && type == {cpp_string(name)}) {{")
                        o.append(f"      auto r = Unmarshal{self.rec(name)}(u, child);")
                    else:
                        o.append("    if (!matched) {")
                        o.append(f"      NodeRef r = Unmarshal{name}(u, child);")
                    o.append(f"      if (r != nullptr) {{ {store} matched = true; }}")
                    o.append("    }")
            o.append("    if (!matched) {")
            o.append("      if (ts_node_is_named(child)) {")
            o.append("        if (!u.DroppedForDepth(child)) u.addError(ErrUnknownNodeType, node);")
            o.append("      } else {")
            o.append("        rec->Token.push_back(UnmarshalToken(u, child));")
            o.append("      }")
            o.append("    }")
        o.append("  }")
        o.append("  return rec;\n}\n")
        return o

    def unmarshal_part(self, kinds, with_dispatch):
        o = ["// Generated by gen_typed_tree.py: do not edit.\n", '#include "unmarshal_gen.h"\n',
             "#include <utility>\n", f"namespace {self.ns} {{\n"]
        for k in kinds:
            o += self.kind_reader(k)
        if with_dispatch:
            o += self.dispatchers()
        o.append(f"}}  // namespace {self.ns}\n")
        return "\n".join(o)

    def node_readers(self):
        records_only = "true" if self.g.manifest.get("records_only", False) else "false"
        return f"""namespace {{

std::unique_ptr<{FRAME_NS}::NodeBase> ReadNode({FRAME_NS}::Unmarshaller& u, TSNode node) {{
  // Every reading of this grammar is one of its own Unmarshaller.
  return UnmarshalNode(static_cast<Unmarshaller&>(u), node);
}}

const {FRAME_NS}::GrammarReaders kReaders = {{ReadNode, IsDroppedType, {records_only}}};

}}  // namespace

Unmarshaller::Unmarshaller(std::string_view source) : {FRAME_NS}::Unmarshaller(source, kReaders) {{}}

NodeRef UnmarshalNode(Unmarshaller& u, TSNode node) {{
  std::string_view type = ts_node_type(node);
  NodeKind kind;
  if (KindOfName(type, kind)) return UnmarshalKind(u, kind, node);
  NodeRef out;
  if (UnmarshalSupertype(u, type, node, out)) return out;
  if (ts_node_is_named(node)) return nullptr;
  return UnmarshalToken(u, node);
}}

std::unique_ptr<Token> UnmarshalToken(Unmarshaller& u, TSNode node) {{
  auto t = std::make_unique<Token>();
  Unmarshaller::SetPositions(*t, node);
  t->Identifier = u.Text(node);
  return t;
}}

std::vector<NodeRef> UnmarshalRootNode(Unmarshaller& u, TSNode root) {{
  return {FRAME_NS}::Downcast<Node>(u.ReadRoot(root));
}}
""".split("\n")

    def dispatchers(self):
        g = self.g
        m = g.manifest["families"]
        o = self.node_readers()
        for f in self.families:
            spec = m[f]
            o.append(f"NodeRef Unmarshal{f}(Unmarshaller& u, TSNode node) {{")
            o.append("  std::string_view type = ts_node_type(node);")
            o.append("  NodeKind kind;")
            o.append("  if (KindOfName(type, kind)) {")
            o.append("    switch (kind) {")
            for k in sorted(g.family_members(f)):
                o.append(f"      case NodeKind::{self.rec(k)}: return Unmarshal{self.rec(k)}(u, node);")
            o.append("      default: return nullptr;")
            o.append("    }")
            o.append("  }")
            for n in spec["families"]:
                self_nested = [n]
                stack = [n]
                while stack:
                    x = stack.pop()
                    for y in m[x]["families"]:
                        self_nested.append(y)
                        stack.append(y)
                for x in self_nested:
                    o.append(f"  if (type == {cpp_string(m[x]['supertype'])}) return Unmarshal{x}(u, node);")
            for t in spec["tokens"]:
                o.append(f"  if (!ts_node_is_named(node) && type == {cpp_string(t)}) return UnmarshalToken(u, node);")
            o.append("  return nullptr;\n}\n")
        o.append("NodeRef UnmarshalKind(Unmarshaller& u, NodeKind kind, TSNode node) {")
        o.append("  switch (kind) {")
        for k in self.kinds:
            o.append(f"    case NodeKind::{self.rec(k)}: return Unmarshal{self.rec(k)}(u, node);")
        o.append("    default: return nullptr;\n  }\n}\n")
        o.append("bool UnmarshalSupertype(Unmarshaller& u, std::string_view name, TSNode node, NodeRef& out) {")
        for f in self.families:
            o.append(f"  if (name == {cpp_string(m[f]['supertype'])}) {{ out = Unmarshal{f}(u, node); return true; }}")
        o.append("  return false;\n}\n")
        o.append("bool IsDroppedType(std::string_view name) {")
        for d in g.dropped:
            o.append(f"  if (name == {cpp_string(d)}) return true;")
        o.append("  return false;\n}\n")
        return o

    def kinds_cpp(self):
        g = self.g
        m = g.manifest["families"]
        o = ["// Generated by gen_typed_tree.py: do not edit.\n", '#include "typed_tree_gen.h"\n',
             "#include <algorithm>\n#include <array>\n", f"namespace {self.ns} {{\n", "namespace {\n"]
        o.append("constexpr std::array<std::string_view, kNodeKindCount> kNames = {")
        for k in self.kinds:
            o.append(f"    {cpp_string(k)},")
        o.append('    "",\n};\n')
        o.append("}  // namespace\n")
        o.append("std::string_view KindName(NodeKind kind) { return kNames[static_cast<int>(kind)]; }\n")
        o.append("bool KindOfName(std::string_view name, NodeKind& kind) {")
        o.append("  // The names stand sorted, so a binary search finds them.")
        o.append("  auto end = kNames.end() - 1;")
        o.append("  auto it = std::lower_bound(kNames.begin(), end, name);")
        o.append("  if (it == end || *it != name) return false;")
        o.append("  kind = static_cast<NodeKind>(it - kNames.begin());")
        o.append("  return true;\n}\n")
        for f in self.families:
            members = sorted(g.family_members(f))
            o.append(f"bool Is{f}(NodeKind kind) {{")
            o.append("  switch (kind) {")
            for k in members:
                o.append(f"    case NodeKind::{self.rec(k)}:")
            if m[f]["tokens"]:
                o.append("    case NodeKind::Token:")
            o.append("      return true;\n    default:\n      return false;\n  }\n}\n")
        o.append(f"}}  // namespace {self.ns}\n")
        return "\n".join(o)

    def walk_cpp(self):
        g = self.g
        o = ["// Generated by gen_typed_tree.py: do not edit.\n", '#include "typed_tree_gen.h"\n',
             f"namespace {self.ns} {{\n"]
        for k in self.kinds:
            if g.is_leaf(k):
                continue
            o.append(f"kelvatrix::Error {self.rec(k)}::WalkChildren(WalkContext* context, const VisitFunction& visit) {{")
            for name, _, cat, tname, multiple in self.record_fields(k):
                if multiple:
                    o.append(f"  for (auto& c : {name}) {{")
                    o.append("    if (c == nullptr) continue;")
                    o.append("    if (auto err = c->Walk(context, visit)) return err;\n  }")
                else:
                    o.append(f"  if ({name} != nullptr) {{")
                    o.append(f"    if (auto err = {name}->Walk(context, visit)) return err;\n  }}")
            o.append("  return nullptr;\n}\n")
        o.append(f"}}  // namespace {self.ns}\n")
        o.append(f"template class {FRAME_NS}::BasicNode<{self.ns}::NodeKind>;\n")
        return "\n".join(o)

    def dump_cpp(self):
        g = self.g
        o = ["// Generated by gen_typed_tree.py: do not edit.\n", '#include "typed_tree_gen.h"\n',
             f'#include "{self.inc}/dump.h"\n', f"namespace {self.ns} {{\n"]
        o.append(DUMP_ENTRIES.replace("FRAME_NS", FRAME_NS))
        o.append("void AppendFields(const Node& n, std::vector<DumpField>& out) {")
        o.append("  switch (n.Kind()) {")
        for k in self.kinds:
            if g.is_leaf(k):
                continue
            r = self.rec(k)
            o.append(f"    case NodeKind::{r}: {{")
            o.append(f"      auto& rec = static_cast<const {r}&>(n);")
            for name, gname, cat, tname, multiple in self.record_fields(k):
                label = cpp_string(gname) if gname else '""'
                nodes = f"Pointers(rec.{name})" if multiple else f"{{rec.{name}.get()}}"
                o.append(f"      out.push_back({{{cpp_string(name)}, {label}, {str(multiple).lower()}, false, {nodes}}});")
            o.append('      out.push_back({"Token", "", true, true, Pointers(rec.Token)});')
            o.append("      break;\n    }")
        o.append("    default:\n      break;\n  }\n}\n")
        o.append("const std::string* LeafValue(const Node& n) {")
        o.append("  switch (n.Kind()) {")
        for k in self.kinds:
            if g.is_leaf(k):
                r = self.rec(k)
                o.append(f"    case NodeKind::{r}: return &static_cast<const {r}&>(n).Value;")
        o.append("    default:\n      return nullptr;\n  }\n}\n")
        o.append(f"}}  // namespace {self.ns}\n")
        return "\n".join(o)


# The shared frame of every typed grammar tree that the generated code builds on.
FRAME_INC = "language/treesitter"
FRAME_NS = "kelvatrix::language::treesitter"

# The dumps of the frame, given this grammar's tables.
DUMP_ENTRIES = """namespace {

const Node& Typed(const FRAME_NS::NodeBase& n) { return static_cast<const Node&>(n); }

const FRAME_NS::DumpTables kDumpTables = {
    [](const FRAME_NS::NodeBase& n) { return KindName(Typed(n).Kind()); },
    [](const FRAME_NS::NodeBase& n) { return Typed(n).Kind() == NodeKind::Token; },
    [](const FRAME_NS::NodeBase& n) -> const std::string& { return static_cast<const Token&>(n).Identifier; },
    [](const FRAME_NS::NodeBase& n) { return LeafValue(Typed(n)); },
    [](const FRAME_NS::NodeBase& n, std::vector<DumpField>& out) { AppendFields(Typed(n), out); },
};

}  // namespace

void AppendSExpression(const Node& n, std::string& out) { FRAME_NS::DumpSExpression(kDumpTables, n, out); }

std::string SExpression(const File& f) { return FRAME_NS::DumpProgram(kDumpTables, Pointers(f.Nodes)); }

std::string Shape(const Node* n) { return FRAME_NS::DumpShape(kDumpTables, n); }
"""


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) not in (7, 8):
        sys.exit(__doc__)
    node_types, overlay, manifest, namespace, include_dir, out = argv[1:7]
    parts = int(argv[7]) if len(argv) == 8 else 4
    with open(node_types, encoding="utf-8") as f:
        nt = json.load(f)
    with open(overlay, encoding="utf-8") as f:
        ov = json.load(f)
    with open(manifest, encoding="utf-8") as f:
        mf = json.load(f)
    g = Grammar(nt, ov, mf)
    diffs = g.check()
    if diffs:
        sys.stderr.write(f"{node_types} departs from {manifest}:\n")
        for d in diffs:
            sys.stderr.write(f"  {d}\n")
        sys.exit(1)
    os.makedirs(out, exist_ok=True)
    w = Writer(g, namespace, include_dir)
    write_if_changed(os.path.join(out, "typed_tree_gen.h"), w.header())
    write_if_changed(os.path.join(out, "unmarshal_gen.h"), w.unmarshal_decls())
    chunks = [w.kinds[i::parts] for i in range(parts)]
    for i, chunk in enumerate(chunks):
        write_if_changed(os.path.join(out, f"unmarshal_gen_{i}.cpp"),
                         w.unmarshal_part(chunk, i == 0))
    write_if_changed(os.path.join(out, "kinds_gen.cpp"), w.kinds_cpp())
    write_if_changed(os.path.join(out, "walk_gen.cpp"), w.walk_cpp())
    write_if_changed(os.path.join(out, "dump_gen.cpp"), w.dump_cpp())


if __name__ == "__main__":
    main(sys.argv)
