package main

import (
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"runtime"
	"runtime/debug"
	"strings"
	"testing"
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

// nestedShapes are sources nested `n` levels deep in the ways go/ast derives a
// node's Pos or End from one child's, down the whole chain.
var nestedShapes = []struct{ open, leaf, close string }{
	{"[]", "int", ""}, // ends of element types
	{"", "x", ".f"},   // starts of selector chains
	{"(", "1", ")"},   // nested expressions
	{"", "a", "+a"},   // starts of left-nested operations
	{"*", "int", ""},  // ends of pointer types
}

func nestedSource(tb testing.TB, open, leaf, close string, n int) (*token.FileSet, *ast.File) {
	src := "package p\nvar x = " + strings.Repeat(open, n) + leaf + strings.Repeat(close, n) + "\n"
	if open == "[]" || open == "*" {
		src = "package p\nvar x " + strings.Repeat(open, n) + leaf + "\n"
	}
	fset := token.NewFileSet()
	f, err := parser.ParseFile(fset, "deep.go", src, 0)
	if err != nil {
		tb.Fatalf("%q: %v", open+close, err)
	}
	return fset, f
}

// Writing a deeply nested source does work in proportion to its size: eight times
// the nesting may not cost much more than eight times the steps of Pos and End nor
// the bytes allocated (their square would be 64 times). Counts, not times, so that
// a loaded machine cannot change the verdict; BenchmarkNestedSources times it.
func TestNestedSourcesAreWrittenInLinearWork(t *testing.T) {
	for _, shape := range nestedShapes {
		cost := func(n int) (steps int64, bytes uint64, written int) {
			fset, f := nestedSource(t, shape.open, shape.leaf, shape.close, n)
			defer debug.SetGCPercent(debug.SetGCPercent(-1))
			var before, after runtime.MemStats
			runtime.ReadMemStats(&before)
			first := spanSteps.Load()
			w := &jsonWriter{}
			encodeFile(w, fset, nil, f, nil, nil, nil)
			steps = spanSteps.Load() - first
			runtime.ReadMemStats(&after)
			return steps, after.TotalAlloc - before.TotalAlloc, len(w.buf)
		}
		smallSteps, smallBytes, smallWritten := cost(2000)
		largeSteps, largeBytes, largeWritten := cost(16000)
		name := shape.open + shape.leaf + shape.close
		if smallSteps == 0 || largeSteps > 9*smallSteps {
			t.Errorf("%q: 2,000 levels take %d steps of Pos and End, 16,000 take %d", name, smallSteps, largeSteps)
		}
		if largeBytes > 16*smallBytes {
			t.Errorf("%q: 2,000 levels allocate %d bytes, 16,000 allocate %d", name, smallBytes, largeBytes)
		}
		if largeWritten > 9*smallWritten {
			t.Errorf("%q: 2,000 levels write %d bytes, 16,000 write %d", name, smallWritten, largeWritten)
		}
	}
}

// The time of writing nested sources of 2,000 and 16,000 levels: about eight times
// as long for the larger when linear.
func BenchmarkNestedSources(b *testing.B) {
	for _, shape := range nestedShapes {
		for _, n := range []int{2000, 16000} {
			fset, f := nestedSource(b, shape.open, shape.leaf, shape.close, n)
			b.Run(fmt.Sprintf("%s/%d", shape.open+shape.leaf+shape.close, n), func(b *testing.B) {
				for i := 0; i < b.N; i++ {
					w := &jsonWriter{}
					encodeFile(w, fset, nil, f, nil, nil, nil)
				}
			})
		}
	}
}
