package main

import (
	"go/format"
	"os"
)

// handleFormat prints a source file the way gofmt does. The bytes travel as
// base64 both ways.
func handleFormat(w *jsonWriter, req *request) {
	src := req.Source
	if req.File != "" {
		var err error
		if src, err = os.ReadFile(req.File); err != nil {
			w.key("formatError")
			w.string(err.Error())
			return
		}
	}
	out, err := format.Source(src)
	if err != nil {
		w.key("formatError")
		w.string(err.Error())
		return
	}
	w.key("output")
	w.value(out)
}
