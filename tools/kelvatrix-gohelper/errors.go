package main

import (
	"go/scanner"
	"go/token"
	"go/types"
)

// writeError writes an error of the parser, the type checker or the loader:
// its full text, its message and, where it has one, its position.
func writeError(w *jsonWriter, fset *token.FileSet, err error) {
	switch e := err.(type) {
	case scanner.ErrorList:
		for _, m := range e {
			writeError(w, fset, m)
		}
		return
	case *scanner.Error:
		writeErrorRecord(w, "syntax", e.Error(), e.Msg, e.Pos, false)
		return
	case types.Error:
		writeErrorRecord(w, "type", e.Error(), e.Msg, fset.Position(e.Pos), e.Soft)
		return
	}
	writeErrorRecord(w, "other", err.Error(), err.Error(), token.Position{}, false)
}

func writeErrorRecord(w *jsonWriter, kind, text, msg string, pos token.Position, soft bool) {
	w.beginObject()
	w.key("kind")
	w.string(kind)
	w.key("text")
	w.string(text)
	w.key("msg")
	w.string(msg)
	if pos.IsValid() {
		w.key("pos")
		writePosition(w, pos)
	}
	if soft {
		w.key("soft")
		w.bool(true)
	}
	w.endObject()
}

func writeErrors(w *jsonWriter, fset *token.FileSet, errs []error) {
	w.beginArray()
	for _, err := range errs {
		writeError(w, fset, err)
	}
	w.endArray()
}

func writePosition(w *jsonWriter, pos token.Position) {
	w.beginObject()
	w.key("filename")
	w.string(pos.Filename)
	w.key("offset")
	w.int(pos.Offset)
	w.key("line")
	w.int(pos.Line)
	w.key("column")
	w.int(pos.Column)
	w.endObject()
}
