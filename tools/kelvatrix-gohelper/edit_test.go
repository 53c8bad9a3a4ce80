package main

import (
	"encoding/base64"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"path/filepath"
	"testing"
)

// indexOf is the preorder index of the first node that `match` accepts.
func indexOf(t *testing.T, path string, match func(ast.Node) bool) int {
	t.Helper()
	f, err := parser.ParseFile(token.NewFileSet(), path, nil, parseMode)
	if err != nil {
		t.Fatal(err)
	}
	for i, n := range numberNodes(f).nodes {
		if match(n) {
			return i
		}
	}
	t.Fatal("no such node")
	return -1
}

func selectorOn(x, sel string) func(ast.Node) bool {
	return func(n ast.Node) bool {
		s, ok := n.(*ast.SelectorExpr)
		if !ok {
			return false
		}
		id, isIdent := s.X.(*ast.Ident)
		return isIdent && id.Name == x && s.Sel.Name == sel
	}
}

func importOf(path string) func(ast.Node) bool {
	return func(n ast.Node) bool {
		s, ok := n.(*ast.ImportSpec)
		return ok && s.Path.Value == `"`+path+`"`
	}
}

func is[T ast.Node](n ast.Node) bool { _, ok := n.(T); return ok }

func TestEditAppliesTheScriptAndFormats(t *testing.T) {
	dir := t.TempDir()
	external := filepath.Join(dir, "a_test.go")
	plain := filepath.Join(dir, "b_test.go")
	os.WriteFile(external, []byte("package a_test\n\nimport (\n\t\"a\"\n\t\"strings\"\n)\n\n"+
		"func TestX(t *testing.T) {\n\tx, err = a.compute()\n\t_ = a.Exported\n}\n"), 0o644)
	os.WriteFile(plain, []byte("package a\n\nimport \"testing\"\n\nfunc TestY(t *testing.T) {\n\tfmt.Println(1)\n}\n\nfunc unused() {}\n"), 0o644)
	none := filepath.Join(dir, "c_test.go")
	os.WriteFile(none, []byte("package a\n\nfunc TestZ(t *testing.T) {\n\tassert.True(t, true)\n}\n"), 0o644)

	edits := []editSpec{
		{File: 0, Node: indexOf(t, external, selectorOn("a", "compute")), Do: "selectorToIdent"},
		{File: 0, Node: indexOf(t, external, selectorOn("a", "Exported")), Do: "selectorToIdent"},
		{File: 0, Node: 0, Do: "renamePackage", Name: "a"},
		{File: 0, Node: indexOf(t, external, importOf("a")), Do: "delete"},
		{File: 0, Node: indexOf(t, external, importOf("strings")), Do: "delete"},
		{File: 0, Node: indexOf(t, external, is[*ast.GenDecl]), Do: "delete"},
		{File: 0, Node: indexOf(t, external, is[*ast.AssignStmt]), Do: "setToken", Token: ":="},
		{File: 1, Node: indexOf(t, plain, is[*ast.GenDecl]), Do: "appendSpecs", Paths: []string{"fmt", "fmt"}},
		{File: 1, Node: indexOf(t, plain, func(n ast.Node) bool {
			d, ok := n.(*ast.FuncDecl)
			return ok && d.Name.Name == "unused"
		}), Do: "delete"},
		{File: 2, Node: 0, Do: "insertImportsFirst", Paths: []string{"github.com/stretchr/testify/assert", "testing"}},
	}
	a := ask(t, map[string]interface{}{"id": 1, "op": "edit", "files": []string{external, plain, none}, "edits": edits})
	if e, ok := a["editError"]; ok {
		t.Fatalf("edit error: %v", e)
	}
	want := []string{
		"package a\n\nfunc TestX(t *testing.T) {\n\tx, err := compute()\n\t_ = Exported\n}\n",
		// gofmt drops the repeated import.
		"package a\n\nimport (\n\t\"fmt\"\n\t\"testing\"\n)\n\nfunc TestY(t *testing.T) {\n\tfmt.Println(1)\n}\n",
		"package a\n\nimport (\n\t\"github.com/stretchr/testify/assert\"\n\t\"testing\"\n)\n\n" +
			"func TestZ(t *testing.T) {\n\tassert.True(t, true)\n}\n",
	}
	outputs := a["outputs"].([]interface{})
	for i, o := range outputs {
		out := o.(map[string]interface{})
		data, _ := base64.StdEncoding.DecodeString(out["output"].(string))
		if string(data) != want[i] {
			t.Errorf("file %d:\n%s\nwant:\n%s", i, data, want[i])
		}
	}
}

func TestEditNumbersNodesAsTheEncoderWritesThem(t *testing.T) {
	path := filepath.Join(gopath(t), "src/hello/hello.go")
	a := ask(t, map[string]interface{}{"id": 1, "op": "parse", "files": []string{path}})
	var count func(v interface{}) int
	count = func(v interface{}) int {
		switch x := v.(type) {
		case map[string]interface{}:
			n := 0
			if _, ok := x["t"]; ok {
				n = 1
			}
			for k, c := range x {
				if k != "types" {
					n += count(c)
				}
			}
			return n
		case []interface{}:
			n := 0
			for _, c := range x {
				n += count(c)
			}
			return n
		}
		return 0
	}
	root := a["files"].([]interface{})[0].(map[string]interface{})["root"]
	f, _ := parser.ParseFile(token.NewFileSet(), path, nil, parseMode)
	if got, want := len(numberNodes(f).nodes), count(root); got != want {
		t.Errorf("numbered %d nodes, the encoder wrote %d", got, want)
	}
}

func TestEditRefusesBadScripts(t *testing.T) {
	dir := t.TempDir()
	path := filepath.Join(dir, "a.go")
	os.WriteFile(path, []byte("package a\n\nvar x = 1\n"), 0o644)
	for _, e := range []editSpec{
		{Node: 999, Do: "delete"},
		{Node: 0, Do: "delete"},
		{Node: 0, Do: "selectorToIdent"},
		{Node: 0, Do: "explode"},
		{File: 3, Node: 0, Do: "delete"},
	} {
		a := ask(t, map[string]interface{}{"id": 1, "op": "edit", "files": []string{path}, "edits": []editSpec{e}})
		if _, ok := a["editError"]; !ok {
			t.Errorf("%+v: no error in %v", e, a)
		}
	}
}
