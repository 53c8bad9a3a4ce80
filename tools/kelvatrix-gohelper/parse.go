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
	err  error
}

func parseRequestFiles(fset *token.FileSet, req *request) []parsedFile {
	var out []parsedFile
	for _, name := range req.Files {
		f, err := parser.ParseFile(fset, name, nil, parseMode)
		out = append(out, parsedFile{name, f, err})
	}
	for _, s := range req.Sources {
		f, err := parser.ParseFile(fset, s.Name, s.Data, parseMode)
		out = append(out, parsedFile{s.Name, f, err})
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
		encodeFile(w, fset, p.file, nil, nil, func() {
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
