// Prints the function declarations that typescript's own parser finds in the .ts files
// below a directory, as "path<TAB>name<TAB>start line<TAB>end line" (lines from 1,
// paths relative to the directory): named, with a body, no generators, and not inside
// another (non-generator) function declaration. Usage: node function_declarations.js TYPESCRIPT_JS DIR
'use strict';
const fs = require('fs');
const path = require('path');
const ts = require(process.argv[2]);
const root = process.argv[3];

function files(dir) {
  const out = [];
  for (const name of fs.readdirSync(dir).sort()) {
    const p = path.join(dir, name);
    const st = fs.lstatSync(p);
    if (st.isDirectory()) out.push(...files(p));
    else if (st.isFile() && path.extname(name).toLowerCase() === '.ts') out.push(p);
  }
  return out;
}

const lines = [];
for (const file of files(root)) {
  const text = fs.readFileSync(file, 'utf8');
  const sf = ts.createSourceFile(file, text, ts.ScriptTarget.Latest, true, ts.ScriptKind.TS);
  const visit = (node) => {
    // A generator is no function declaration in tree-sitter's grammar: its body is
    // searched like any other.
    if (ts.isFunctionDeclaration(node) && !node.asteriskToken) {
      if (node.name && node.body) {
        const start = sf.getLineAndCharacterOfPosition(node.getStart(sf)).line + 1;
        const end = sf.getLineAndCharacterOfPosition(node.getEnd()).line + 1;
        lines.push([path.relative(root, file), node.name.text, start, end].join('\t'));
      }
      return;
    }
    ts.forEachChild(node, visit);
  };
  visit(sf);
}
process.stdout.write(lines.join('\n') + (lines.length ? '\n' : ''));
