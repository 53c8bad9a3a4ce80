package main

import (
	"go/ast"
	"go/parser"
	"go/token"
	"runtime"
	"runtime/debug"
	"strings"
	"testing"
	"time"
)

// Pos and End of every node equal go/ast's, on a spread of GOROOT/src, the
// fixtures and sources broken in ways that leave positions or children out.
func TestSpansEqualGoAst(t *testing.T) {
	files := append(corpus(t, 300), gopath(t)+"/src/corner/corner.go", gopath(t)+"/src/hello/hello.go")
	sources := map[string]string{
		"broken.go": "package p\nfunc f() { x := ; if { } else ",
		"iface.go":  "package p\ntype I interface{ M(a, b int) (r int); N() }\nvar _ = struct{ a int `t` }{}\n",
		"stmts.go":  "package p\nfunc f(c chan int) { L: for { c <- 1; go f(c); defer f(c); return }; switch { case true: }; select { case <-c: } }\n",
	}
	fset := token.NewFileSet()
	var trees []*ast.File
	for _, name := range files {
		f, _ := parser.ParseFile(fset, name, nil, parser.ParseComments)
		if f != nil {
			trees = append(trees, f)
		}
	}
	for name, src := range sources {
		f, _ := parser.ParseFile(fset, name, src, parser.ParseComments)
		trees = append(trees, f)
	}
	nodes := 0
	for _, f := range trees {
		s := newSpans()
		ast.Inspect(f, func(n ast.Node) bool {
			if n == nil {
				return false
			}
			nodes++
			if got, want := s.Pos(n), n.Pos(); got != want {
				t.Errorf("%s: Pos of %T is %v, go/ast says %v", fset.Position(n.Pos()), n, got, want)
			}
			if got, want := s.End(n), n.End(); got != want {
				t.Errorf("%s: End of %T is %v, go/ast says %v", fset.Position(n.Pos()), n, got, want)
			}
			return true
		})
	}
	if nodes < 100000 {
		t.Errorf("only %d nodes compared", nodes)
	}
}

// Writing a deeply nested source takes time in proportion to its size: four times
// the nesting may not cost much more than four times the time.
func TestNestedSourcesAreWrittenInLinearTime(t *testing.T) {
	for _, shape := range []struct{ open, leaf, close string }{
		{"[]", "int", ""}, // ends of element types
		{"", "x", ".f"},   // starts of selector chains
		{"(", "1", ")"},   // nested expressions
		{"", "a", "+a"},   // starts of left-nested operations
		{"*", "int", ""},  // ends of pointer types
	} {
		// The time of `reps` encodings of `n` levels, the best of five.
		cost := func(n, reps int) time.Duration {
			src := "package p\nvar x = " + strings.Repeat(shape.open, n) + shape.leaf + strings.Repeat(shape.close, n) + "\n"
			if shape.open == "[]" || shape.open == "*" {
				src = "package p\nvar x " + strings.Repeat(shape.open, n) + shape.leaf + "\n"
			}
			fset := token.NewFileSet()
			f, err := parser.ParseFile(fset, "deep.go", src, 0)
			if err != nil {
				t.Fatalf("%q: %v", shape.open+shape.close, err)
			}
			// Collections would count in the time of whichever run they fall into.
			defer debug.SetGCPercent(debug.SetGCPercent(-1))
			runtime.GC()
			best := time.Duration(1 << 62)
			for k := 0; k < 5; k++ {
				start := time.Now()
				for r := 0; r < reps; r++ {
					w := &jsonWriter{}
					encodeFile(w, fset, nil, f, nil, nil, nil)
				}
				if d := time.Since(start); d < best {
					best = d
				}
			}
			return best
		}
		// Eight runs of 2,000 levels against one of 16,000: about the same time when
		// linear, 8 times as long when quadratic. Both measurements are long enough
		// to share a loaded machine's time slices alike, which a single short run
		// does not.
		small, large := cost(2000, 8), cost(16000, 1)
		if large > 4*small+10*time.Millisecond {
			t.Errorf("%q: 2,000 levels take %v, 16,000 take %v", shape.open+shape.leaf+shape.close, small, large)
		}
	}
}
