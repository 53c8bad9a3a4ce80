package main

import (
	"go/ast"
	"go/token"
	"go/types"
	"os"

	"golang.org/x/tools/go/packages"
)

// handlePackages loads every package below the directory, tests included, in
// GOPATH mode, and writes each with its files, type information and, for every
// identifier, what a scope lookup at the identifier's own position finds. The
// repair of generated tests asks about original identifiers only, so these
// answers are exact for it.
func handlePackages(w *jsonWriter, req *request) {
	conf := &packages.Config{
		Mode: packages.NeedName | packages.NeedFiles | packages.NeedTypes | packages.NeedSyntax |
			packages.NeedTypesInfo,
		Dir:   req.Dir,
		Env:   append(os.Environ(), "GO111MODULE=off"),
		Tests: true,
		Fset:  token.NewFileSet(),
	}
	pkgs, err := packages.Load(conf, "./...")
	if err != nil {
		w.key("loadError")
		writeError(w, conf.Fset, err)
		return
	}
	tables := newTypeTables(conf.Fset)
	w.key("packages")
	w.beginArray()
	for _, p := range pkgs {
		w.beginObject()
		w.key("id")
		w.string(p.ID)
		w.key("path")
		w.string(p.PkgPath)
		w.key("name")
		w.string(p.Name)
		w.key("goFiles")
		w.beginArray()
		for _, f := range p.GoFiles {
			w.string(f)
		}
		w.endArray()
		w.key("errors")
		w.beginArray()
		for _, e := range p.Errors {
			w.beginObject()
			w.key("text")
			w.string(e.Error())
			w.key("kind")
			w.int(int(e.Kind))
			w.endObject()
		}
		w.endArray()
		w.key("files")
		w.beginArray()
		for _, f := range p.Syntax {
			f := f
			encodeFile(w, conf.Fset, nil, f, p.TypesInfo, tables, func() {
				writeScopeLookups(w, conf.Fset, p, f)
			})
		}
		w.endArray()
		w.endObject()
	}
	w.endArray()
	tables.write(w)
}

// writeScopeLookups writes "lookups", one entry per identifier in source order:
// its offset, whether a scope holds its position, and the kind of the object its
// name refers to there ("" when undeclared), with the imported package's name
// for a package name; and "imports", the name each import binds as the type
// checker sees it ("" when it binds none).
func writeScopeLookups(w *jsonWriter, fset *token.FileSet, p *packages.Package, f *ast.File) {
	tf := fset.File(f.Pos())
	scope := types.Universe
	if p.Types != nil {
		scope = p.Types.Scope()
	}
	w.key("lookups")
	w.beginArray()
	ast.Inspect(f, func(n ast.Node) bool {
		id, ok := n.(*ast.Ident)
		if !ok {
			return true
		}
		w.beginArray()
		w.int(tf.Offset(id.Pos()))
		inner := scope.Innermost(id.Pos())
		w.bool(inner != nil)
		kind, name := "", ""
		if inner != nil {
			if _, obj := inner.LookupParent(id.Name, id.Pos()); obj != nil {
				kind = objectKind(obj)
				if pn, ok := obj.(*types.PkgName); ok {
					name = pn.Imported().Name()
				}
			}
		}
		w.string(kind)
		w.string(name)
		w.endArray()
		return true
	})
	w.endArray()
	w.key("imports")
	w.beginArray()
	for _, spec := range f.Imports {
		name := ""
		if p.TypesInfo != nil {
			var obj types.Object
			if spec.Name != nil {
				obj = p.TypesInfo.Defs[spec.Name]
			} else {
				obj = p.TypesInfo.Implicits[spec]
			}
			if obj != nil {
				name = obj.Name()
			}
		}
		w.beginArray()
		w.int(tf.Offset(spec.Pos()))
		w.string(name)
		w.endArray()
	}
	w.endArray()
}
