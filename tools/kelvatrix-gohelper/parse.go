package main

import (
	"fmt"
	"go/ast"
	"go/parser"
	"go/token"
	"io"
	"os"
)

const parseMode = parser.ParseComments

// defaultMaxFileSize bounds the files read when a request sets no limit.
const defaultMaxFileSize = 64 << 20

// readSource reads a named file: regular files only (a FIFO or a device would
// hold the helper until its deadline), and none above the limit.
func readSource(name string, limit int64) ([]byte, error) {
	if limit <= 0 {
		limit = defaultMaxFileSize
	}
	info, err := os.Stat(name)
	if err != nil {
		return nil, err
	}
	if !info.Mode().IsRegular() {
		return nil, fmt.Errorf("%s: not a regular file", name)
	}
	tooLarge := func(size int64) error {
		return fmt.Errorf("%s: file of %d bytes is larger than the limit of %d bytes", name, size, limit)
	}
	if info.Size() > limit {
		return nil, tooLarge(info.Size())
	}
	f, err := os.Open(name)
	if err != nil {
		return nil, err
	}
	defer f.Close()
	data, err := io.ReadAll(io.LimitReader(f, limit+1))
	if err != nil {
		return nil, err
	}
	if int64(len(data)) > limit {
		return nil, tooLarge(int64(len(data)))
	}
	return data, nil
}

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
		src, err := readSource(name, req.MaxFileSize)
		if err != nil {
			out = append(out, parsedFile{name: name, err: err})
			continue
		}
		parse(name, src)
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
