package main

import (
	"bytes"
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"os"
	"path/filepath"
	"runtime"
	"strings"
	"testing"
)

// Files encoded side by side give the answer of files encoded one by one: the
// same ids for types and objects first met in later files, in the same order.
func TestFilesEncodedSideBySideGiveTheSameAnswer(t *testing.T) {
	dir := t.TempDir()
	var files []string
	write := func(name, text string) {
		p := filepath.Join(dir, name)
		if err := os.WriteFile(p, []byte("package shared\n\n"+text), 0o600); err != nil {
			t.Fatal(err)
		}
		files = append(files, p)
	}
	write("a.go", "type T struct{ N int }\n\nfunc (t *T) Inc() { t.N++ }\n\nfunc Max[E int | string](a, b E) E {\n\tif a > b {\n\t\treturn a\n\t}\n\treturn b\n}\n")
	for i := 0; i < 12; i++ {
		write(fmt.Sprintf("f%02d.go", i), fmt.Sprintf(
			"type U%d struct{ T; S []string }\n\nfunc F%d(t *T, m map[string]U%d) (int, error) {\n\tt.Inc()\n\tu := m[\"k\"]\n\tu.N += %d\n\treturn Max(t.N, len(u.S)), nil\n}\n",
			i, i, i, i))
	}
	req := map[string]interface{}{"id": 1, "op": "load", "gopath": dir, "stream": true,
		"packages": []packageSpec{{Path: "shared", Files: files}}}
	defer runtime.GOMAXPROCS(runtime.GOMAXPROCS(1))
	oneByOne := serveLines(t, req)
	runtime.GOMAXPROCS(4)
	sideBySide := serveLines(t, req)
	// a line per file, the package's line, the answer
	if len(oneByOne) != len(files)+2 || !bytes.Contains(oneByOne[0], []byte(`"use"`)) {
		t.Fatalf("answer of %d lines: %.300s", len(oneByOne), oneByOne[0])
	}
	for i := range oneByOne {
		if i >= len(sideBySide) || !bytes.Equal(oneByOne[i], sideBySide[i]) {
			t.Fatalf("line %d differs", i)
		}
	}
	if len(sideBySide) != len(oneByOne) {
		t.Fatalf("%d lines, want %d", len(sideBySide), len(oneByOne))
	}
}

// A panic while a file is encoded reaches the caller, with the stack where it
// happened, instead of ending the helper.
func TestAPanicInAFileReachesTheCaller(t *testing.T) {
	fset := token.NewFileSet()
	var files []*ast.File
	for i := 0; i < 3; i++ {
		f, err := parser.ParseFile(fset, fmt.Sprintf("f%d.go", i), "package p\n\nvar x = 1\n", parseMode)
		if err != nil {
			t.Fatal(err)
		}
		files = append(files, f)
	}
	defer runtime.GOMAXPROCS(runtime.GOMAXPROCS(4))
	defer func() {
		p := recover()
		if p == nil || !strings.Contains(fmt.Sprint(p), "typeFacts") {
			t.Fatalf("panic %v, want one with the encoding's stack", p)
		}
	}()
	var w jsonWriter
	// Type facts without the checker's information fail on the first node.
	encodeFiles(&fileSink{w: &w}, fset, files, nil, newTypeTables(fset))
}
