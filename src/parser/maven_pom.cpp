/*
 * Parses a pom.xml into a tree with pugixml and copies the needed parts into a MavenPOMProject.
 * Syntax errors and a wrong root element end the reading early; a missing element further down is
 * no error and leaves an empty text or list. Values are taken as written, so placeholders such as
 * ${v} are not expanded.
 */
#include "parser/maven_pom.h"

#include <pugixml.hpp>

#include <cstring>

namespace kelvatrix::parser {

namespace {

// pugixml gives a null node for a missing child, and its text reads as empty, so callers need no
// check.
std::string Child(const pugi::xml_node& n, const char* name) { return n.child(name).text().as_string(); }

bool Blank(const char* s) {
  for (; *s; ++s)
    if (!std::strchr(" \t\n\r\v\f", *s)) return false;
  return true;
}

// Every child element's name and direct text, skipping blank texts; later wins.
std::map<std::string, std::string> KeyValues(const pugi::xml_node& n) {
  std::map<std::string, std::string> out;
  for (auto c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    std::string text;
    // Only direct text is joined. An element that holds just nested elements ends up blank and is
    // skipped.
    for (auto t : c.children())
      if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) text += t.value();
    if (Blank(text.c_str())) continue;
    std::string name = c.name();
    // A namespace prefix is dropped, so x:skip is stored as skip.
    if (auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
    out[name] = text;
  }
  return out;
}

}  // namespace

MavenPOMResult ParseMavenPOM(const std::string& data) {
  pugi::xml_document doc;
  // Default options: no DTD processing. The declared encoding (ISO-8859-1 included)
  // is converted to UTF-8.
  auto parsed = doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_declaration,
                                pugi::encoding_auto);
  if (!parsed)
    return {{}, NewError(std::string("XML syntax error at offset ") + std::to_string(parsed.offset) + ": " +
                         parsed.description())};
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "project")
    return {{}, NewError(std::string("expected element type <project> but have <") + root.name() + ">")};
  MavenPOMResult r;
  auto& p = r.Project;
  p.Version = Child(root, "version");
  p.TestSourceDirectory = root.child("build").child("testSourceDirectory").text().as_string();
  auto parent = root.child("parent");
  p.Parent = {Child(parent, "groupId"), Child(parent, "artifactId"), Child(parent, "version")};
  for (auto d : root.child("dependencyManagement").child("dependencies").children("dependency")) {
    // Managed entries without the import scope only pin versions and are left out.
    if (Child(d, "scope") == "import") p.Imports.push_back({Child(d, "groupId"), Child(d, "artifactId"), Child(d, "version")});
  }
  for (auto d : root.child("dependencies").children("dependency"))
    p.Dependencies.push_back({Child(d, "groupId"), Child(d, "artifactId"), Child(d, "version")});
  for (auto pl : root.child("build").child("plugins").children("plugin"))
    p.Plugins.push_back({Child(pl, "groupId"), Child(pl, "artifactId"), Child(pl, "version"),
                         KeyValues(pl.child("configuration"))});
  // Missing, empty and all-blank properties look the same to the caller: the optional stays unset.
  if (auto props = KeyValues(root.child("properties")); !props.empty()) p.Properties = std::move(props);
  return r;
}

}  // namespace kelvatrix::parser
