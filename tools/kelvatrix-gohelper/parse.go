package main

import (
	"go/ast"
	"go/parser"
	"go/token"
)

const parseMode = parser.ParseComments

type parsedFile struct {
	name string
	file *ast.File
	tf   *token.File
	err  error
}

func parseRequestFiles(fset *token.FileSet, req *request) []parsedFile {
	var out []parsedFile
	// The parser adds each file at the file set's base, so the file there after
	// parsing is the new one, also when the tree holds no valid position.
	mode := parseMode
	if req.ImportsOnly {
		mode |= parser.ImportsOnly
	}
	parse := func(name string, src interface{}) {
		base := fset.Base()
		f, err := parser.ParseFile(fset, name, src, mode)
		var tf *token.File
		if f != nil {
			tf = fset.File(token.Pos(base))
		}
		out = append(out, parsedFile{name, f, tf, err})
	}
	for _, name := range req.Files {
		parse(name, nil)
	}
	for _, s := range req.Sources {
		parse(s.Name, s.Data)
	}
	return out
}

func handleParse(w *jsonWriter, req *request) {
	fset := token.NewFileSet()
	w.key("files")
	w.beginArray()
	for _, p := range parseRequestFiles(fset, req) {
		if p.file == nil {
			w.beginObject()
			w.key("name")
			w.string(p.name)
			w.key("errors")
			writeErrors(w, fset, []error{p.err})
			w.endObject()
			continue
		}
		err := p.err
		encodeFile(w, fset, p.tf, p.file, nil, nil, func() {
			w.key("errors")
			var errs []error
			if err != nil {
				errs = []error{err}
			}
			writeErrors(w, fset, errs)
		})
	}
	w.endArray()
}
