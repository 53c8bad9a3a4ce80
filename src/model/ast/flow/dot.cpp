// DOT text of control-flow graphs, and its dump into the directory that
// KELVATRIX_LOG_CFG names.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>

#include "model/ast/flow/control_flow_graph.h"
#include "osutils/files.h"
#include "model/errors/internal_error.h"

namespace kelvatrix::model::ast::flow {

namespace {

// Puts breaks only between lines, with none at the end, and gives an empty text for no lines. A
// node without edges therefore leaves a blank line below its label.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

// The quoted label, line breaks written as "\n".
std::string Quoted(const std::string& label) {
  std::string out = "\"";
  for (char c : label) {
    // A backslash followed by n is DOT's own escape for a line break in a label, and it keeps each
    // node's label on one line of the text.
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

// Walks breadth first from `start` and writes one text per node: its label, then its incoming and
// outgoing edges. An edge is thus written at both of its ends, and `strict` makes Graphviz merge
// the two. A null start gives a graph without nodes.
std::string formatDot(const ControlNode* start,
                      const std::unordered_map<const ControlNode*, std::vector<Ref<Node>>>& toAST) {
  std::map<const ControlNode*, std::string> names;
  int counter = 0;
  auto name = [&](const ControlNode* c) -> const std::string& {
    auto it = names.find(c);
    if (it != names.end()) return it->second;
    // A number is handed out when a node is first mentioned, often as a neighbour. With root
    // leading to two nodes that meet again, visiting root names them 0 and 1, and visiting 0 names
    // the meeting point 2.
    return names.emplace(c, c == start ? std::string("root") : std::to_string(counter++)).first->second;
  };

  std::vector<std::string> texts;
  if (start) {
    breadthFirstWalk(const_cast<ControlNode*>(start), [&](ControlNode* c) {
      std::vector<std::string> edges;
      std::string self = name(c);
      for (const ControlNode* p : c->In) edges.push_back(name(p) + " -> " + self + ";");
      for (const ControlNode* s : c->Out) edges.push_back(self + " -> " + name(s) + ";");
      // Sorted as text, so the order of In and Out does not affect the order of the lines.
      std::sort(edges.begin(), edges.end());

      std::string label = self + " (DistinctPaths: " + std::to_string(c->DistinctPaths) + ")";
      auto it = toAST.find(c);
      if (it != toAST.end() && !it->second.empty()) {
        label += '\n';
        for (const auto& n : it->second) {
          label += "*ast.";
          label += NodeKindName(n->KindOf());
          label += '\n';
        }
      }
      texts.push_back(self + " [label = " + Quoted(label) + "];\n" + JoinLines(edges));
    });
  }
  // Also text order: node 10 comes after 1 and before 2, and root follows the numbers.
  std::sort(texts.begin(), texts.end());
  return "strict digraph CFG{\n" + JoinLines(texts) + "\n}\n";
}

std::string ControlFlowGraph::Dot() const {
  const ControlNode* start = start_;
  // With a root function the drawing starts at the control node of its body, not at `start_`.
  // Without a body the start is null and the text has no nodes.
  if (rootFunction) start = rootFunction->Body ? ControlNodeOfNode(rootFunction->Body.raw()) : nullptr;
  return formatDot(start, nodeMapping_.toAST);
}

// Does nothing and succeeds when the variable is unset. Otherwise a failure to make the directory
// or write the file is returned with the path concerned.
Error logGraph(const ControlFlowGraph& graph) {
  const char* dir = std::getenv("KELVATRIX_LOG_CFG");
  if (dir == nullptr) return nullptr;
  // A dump is named after its root function; a graph without one, or whose body got
  // no control node, has nothing to name the file by or to draw.
  const auto& root = graph.RootFunction();
  if (!root || !root->Body || !graph.ControlNodeOfNode(root->Body.raw())) return nullptr;

  std::string directory(dir);
  struct stat st {};
  // Only a missing path is created. An existing directory keeps its mode, and other stat failures
  // are left to show up in the write below.
  if (::stat(directory.c_str(), &st) != 0 && errno == ENOENT) {
    if (Error err = osutils::MakeDirectories(directory, 0700)) return NewInternalError(err, directory);
  }
  std::string file = root->Name;
  // A slash in the name would act as a path separator, so pkg/T//f becomes pkg_T__f and the file
  // stays directly in the directory.
  std::replace(file.begin(), file.end(), '/', '_');
  file += "_" + ControlFlowAnalysisModeName(graph.AnalysisMode()) + ".dot";
  std::string path = osutils::JoinPath(directory, file);
  if (Error err = osutils::WriteFileAtomically(path, graph.Dot(), 0600)) return NewInternalError(err, path);
  return nullptr;
}

}  // namespace kelvatrix::model::ast::flow
