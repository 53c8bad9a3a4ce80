package main

import (
	"encoding/hex"
	"fmt"
	"go/ast"
	"go/token"
	"reflect"
	"strings"
)

// The position listing: one line per node in the order of the schema's walk,
// with the offsets and positions (line directives applied, then raw) of the
// node and of each position field, and the bytes of literal values in hex. The
// C++ model writes the same listing from what it read; "check" compares them.

func writeListing(b *strings.Builder, tf *token.File, f *ast.File) {
	fmt.Fprintf(b, "file %s\n", tf.Name())
	listNode(b, tf, reflect.ValueOf(f))
}

func listPos(b *strings.Builder, tf *token.File, p token.Pos) {
	if !p.IsValid() || int(p) < tf.Base() || int(p) > tf.Base()+tf.Size() {
		b.WriteString("-")
		return
	}
	a := tf.PositionFor(p, true)
	r := tf.PositionFor(p, false)
	fmt.Fprintf(b, "%d@%s:%d:%d/%d:%d", a.Offset, a.Filename, a.Line, a.Column, r.Line, r.Column)
}

func listNode(b *strings.Builder, tf *token.File, v reflect.Value) {
	if v.Kind() == reflect.Interface {
		v = v.Elem()
	}
	if !v.IsValid() || v.IsNil() {
		return
	}
	n := v.Interface().(ast.Node)
	s := v.Elem()
	sn := schemaByType[s.Type()]
	b.WriteString(sn.Name)
	b.WriteString(" ")
	listPos(b, tf, n.Pos())
	b.WriteString(" ")
	listPos(b, tf, n.End())
	for _, f := range sn.Fields {
		fv := s.Field(f.index)
		switch f.Kind {
		case fieldPos:
			fmt.Fprintf(b, " %s=", f.Name)
			listPos(b, tf, token.Pos(fv.Int()))
		case fieldSource:
			fmt.Fprintf(b, " %s=%s", f.Name, hex.EncodeToString([]byte(fv.String())))
		}
	}
	b.WriteString("\n")
	for _, f := range sn.Fields {
		fv := s.Field(f.index)
		switch f.Kind {
		case fieldNode:
			listNode(b, tf, fv)
		case fieldList:
			for i := 0; i < fv.Len(); i++ {
				listNode(b, tf, fv.Index(i))
			}
		}
	}
}

func handleCheck(w *jsonWriter, req *request) {
	fset := token.NewFileSet()
	var b strings.Builder
	for _, p := range parseRequestFiles(fset, req) {
		if p.file != nil && p.tf != nil {
			writeListing(&b, p.tf, p.file)
		}
	}
	want := strings.Split(b.String(), "\n")
	got := strings.Split(req.Listing, "\n")
	for i := 0; i < len(want) || i < len(got); i++ {
		var wl, gl string
		if i < len(want) {
			wl = want[i]
		}
		if i < len(got) {
			gl = got[i]
		}
		if wl != gl {
			w.key("ok")
			w.bool(false)
			w.key("line")
			w.int(i + 1)
			w.key("want")
			w.string(wl)
			w.key("got")
			w.string(gl)
			return
		}
	}
	w.key("ok")
	w.bool(true)
	w.key("lines")
	w.int(len(want))
}
