package main

import (
	"bytes"
	"fmt"
	"go/ast"
	"go/format"
	"go/parser"
	"go/printer"
	"go/token"
	"reflect"
	"strconv"
)

// editSpec is one step of an edit script. Nodes are named by their index in the
// preorder in which the file encoder writes them (the file node is 0).
type editSpec struct {
	File  int      `json:"file"`
	Node  int      `json:"node"`
	Do    string   `json:"do"`
	Name  string   `json:"name"`  // renamePackage
	Token string   `json:"token"` // setToken
	Paths []string `json:"paths"` // appendSpecs, insertImportsFirst
}

// numbered holds a file's nodes by preorder index and each node's parent.
type numbered struct {
	nodes   []ast.Node
	parents map[ast.Node]ast.Node
}

func numberNodes(f *ast.File) *numbered {
	n := &numbered{parents: map[ast.Node]ast.Node{}}
	var visit func(v reflect.Value, parent ast.Node)
	visit = func(v reflect.Value, parent ast.Node) {
		if v.Kind() == reflect.Interface {
			v = v.Elem()
		}
		if !v.IsValid() || v.IsNil() {
			return
		}
		node := v.Interface().(ast.Node)
		n.nodes = append(n.nodes, node)
		if parent != nil {
			n.parents[node] = parent
		}
		sn := schemaByType[v.Elem().Type()]
		for _, field := range sn.Fields {
			fv := v.Elem().Field(field.index)
			switch field.Kind {
			case fieldNode:
				visit(fv, node)
			case fieldList:
				for i := 0; i < fv.Len(); i++ {
					visit(fv.Index(i), node)
				}
			}
		}
	}
	visit(reflect.ValueOf(f), nil)
	return n
}

// replaceChild puts `with` where the parent holds `old`; a nil `with` removes it
// from the list that holds it.
func replaceChild(parent, old, with ast.Node) error {
	s := reflect.ValueOf(parent).Elem()
	for _, field := range schemaByType[s.Type()].Fields {
		fv := s.Field(field.index)
		switch field.Kind {
		case fieldNode:
			if !fv.IsNil() && fv.Interface() == old {
				if with == nil {
					return fmt.Errorf("cannot delete the single child %T of %T", old, parent)
				}
				fv.Set(reflect.ValueOf(with))
				return nil
			}
		case fieldList:
			for i := 0; i < fv.Len(); i++ {
				if fv.Index(i).Interface() != old {
					continue
				}
				if with != nil {
					fv.Index(i).Set(reflect.ValueOf(with))
					return nil
				}
				fv.Set(reflect.AppendSlice(fv.Slice(0, i), fv.Slice(i+1, fv.Len())))
				return nil
			}
		}
	}
	return fmt.Errorf("%T is no child of %T", old, parent)
}

func importSpecs(paths []string) []ast.Spec {
	var specs []ast.Spec
	for _, p := range paths {
		specs = append(specs, &ast.ImportSpec{Path: &ast.BasicLit{Kind: token.STRING, Value: strconv.Quote(p)}})
	}
	return specs
}

func applyEdit(f *ast.File, n *numbered, e editSpec) error {
	if e.Node < 0 || e.Node >= len(n.nodes) {
		return fmt.Errorf("no node %d", e.Node)
	}
	node := n.nodes[e.Node]
	switch e.Do {
	case "selectorToIdent":
		sel, ok := node.(*ast.SelectorExpr)
		if !ok {
			return fmt.Errorf("node %d is %T, not a selector", e.Node, node)
		}
		return replaceChild(n.parents[node], node, sel.Sel)
	case "delete":
		switch node.(type) {
		case *ast.ImportSpec, ast.Decl:
			return replaceChild(n.parents[node], node, nil)
		}
		return fmt.Errorf("node %d is %T, which cannot be deleted", e.Node, node)
	case "renamePackage":
		f.Name.Name = e.Name
		return nil
	case "setToken":
		as, ok := node.(*ast.AssignStmt)
		if !ok {
			return fmt.Errorf("node %d is %T, not an assignment", e.Node, node)
		}
		for t := token.ILLEGAL; t <= token.TILDE; t++ {
			if t.String() == e.Token && (t == token.ASSIGN || t == token.DEFINE || t.IsOperator()) {
				as.Tok = t
				return nil
			}
		}
		return fmt.Errorf("unknown assignment token %q", e.Token)
	case "appendSpecs":
		d, ok := node.(*ast.GenDecl)
		if !ok || d.Tok != token.IMPORT {
			return fmt.Errorf("node %d is %T, not an import declaration", e.Node, node)
		}
		if !d.Lparen.IsValid() {
			// More than one specification needs the parentheses.
			d.Lparen, d.Rparen = d.TokPos, d.End()
		}
		d.Specs = append(d.Specs, importSpecs(e.Paths)...)
		return nil
	case "insertImportsFirst":
		d := &ast.GenDecl{Tok: token.IMPORT, Specs: importSpecs(e.Paths)}
		if len(d.Specs) > 1 {
			d.Lparen = f.Name.End()
		}
		f.Decls = append([]ast.Decl{d}, f.Decls...)
		return nil
	}
	return fmt.Errorf("unknown edit %q", e.Do)
}

// handleEdit parses the files again, applies the edit script and prints each
// file with go/printer and then go/format.
func handleEdit(w *jsonWriter, req *request) {
	fset := token.NewFileSet()
	files := make([]*ast.File, len(req.Files))
	numbers := make([]*numbered, len(req.Files))
	for i, name := range req.Files {
		f, err := parser.ParseFile(fset, name, nil, parseMode)
		if err != nil {
			w.key("editError")
			w.string(err.Error())
			return
		}
		files[i], numbers[i] = f, numberNodes(f)
	}
	for _, e := range req.Edits {
		if e.File < 0 || e.File >= len(files) {
			w.key("editError")
			w.string(fmt.Sprintf("no file %d", e.File))
			return
		}
		if err := applyEdit(files[e.File], numbers[e.File], e); err != nil {
			w.key("editError")
			w.string(fmt.Sprintf("%s: %v", req.Files[e.File], err))
			return
		}
	}
	w.key("outputs")
	w.beginArray()
	for i, f := range files {
		var buf bytes.Buffer
		w.beginObject()
		w.key("name")
		w.string(req.Files[i])
		if err := (&printer.Config{Mode: printer.UseSpaces | printer.TabIndent, Tabwidth: 8}).Fprint(&buf, fset, f); err != nil {
			w.key("printError")
			w.string(err.Error())
		} else if out, err := format.Source(buf.Bytes()); err != nil {
			w.key("formatError")
			w.string(err.Error())
			w.key("printed")
			w.value(buf.Bytes())
		} else {
			w.key("output")
			w.value(out)
		}
		w.endObject()
	}
	w.endArray()
}
