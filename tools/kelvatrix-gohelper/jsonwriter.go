package main

import (
	"encoding/json"
	"strconv"
)

// jsonWriter appends JSON text to a byte buffer. It exists because the syntax
// trees of a whole package are too large to build as generic maps first.
type jsonWriter struct {
	buf      []byte
	comma    []bool // per open container: whether a member was written
	afterKey bool
	// chunked: the text is kept as full chunks in done ahead of buf, so that a
	// large answer grows without being copied again and again
	chunked bool
	done    [][]byte
}

const chunkSize = 1 << 20

// parts is the text written, in order.
func (w *jsonWriter) parts() [][]byte { return append(w.done, w.buf) }

// spill moves a full buffer to the done chunks.
func (w *jsonWriter) spill() {
	if w.chunked && len(w.buf) >= chunkSize {
		w.done = append(w.done, w.buf)
		w.buf = make([]byte, 0, chunkSize+chunkSize/4)
	}
}

// rawJSON writes the text of another writer as the next value.
func (w *jsonWriter) rawJSON(v *jsonWriter) {
	w.sep()
	if !w.chunked {
		for _, p := range v.parts() {
			w.buf = append(w.buf, p...)
		}
		return
	}
	w.done = append(append(w.done, w.buf), v.parts()...)
	w.buf = nil
}

func (w *jsonWriter) sep() {
	w.spill()
	if w.afterKey {
		w.afterKey = false
		return
	}
	if n := len(w.comma); n > 0 {
		if w.comma[n-1] {
			w.buf = append(w.buf, ',')
		}
		w.comma[n-1] = true
	}
}

func (w *jsonWriter) beginObject() {
	w.sep()
	w.buf = append(w.buf, '{')
	w.comma = append(w.comma, false)
}
func (w *jsonWriter) endObject() { w.buf = append(w.buf, '}'); w.comma = w.comma[:len(w.comma)-1] }
func (w *jsonWriter) beginArray() {
	w.sep()
	w.buf = append(w.buf, '[')
	w.comma = append(w.comma, false)
}
func (w *jsonWriter) endArray() { w.buf = append(w.buf, ']'); w.comma = w.comma[:len(w.comma)-1] }

// key writes a member name; the value written next belongs to it.
func (w *jsonWriter) key(k string) {
	w.sep()
	w.buf = appendString(w.buf, k)
	w.buf = append(w.buf, ':')
	w.afterKey = true
}

func (w *jsonWriter) int(v int)       { w.sep(); w.buf = strconv.AppendInt(w.buf, int64(v), 10) }
func (w *jsonWriter) int64(v int64)   { w.sep(); w.buf = strconv.AppendInt(w.buf, v, 10) }
func (w *jsonWriter) bool(v bool)     { w.sep(); w.buf = strconv.AppendBool(w.buf, v) }
func (w *jsonWriter) string(v string) { w.sep(); w.buf = appendString(w.buf, v) }
func (w *jsonWriter) null()           { w.sep(); w.buf = append(w.buf, "null"...) }

// value writes any value through encoding/json (small records only).
func (w *jsonWriter) value(v interface{}) {
	w.sep()
	enc, err := json.Marshal(v)
	if err != nil {
		panic(err)
	}
	w.buf = append(w.buf, enc...)
}

func appendString(b []byte, s string) []byte {
	for i := 0; i < len(s); i++ {
		c := s[i]
		if c < 0x20 || c == '"' || c == '\\' || c >= 0x80 {
			enc, _ := json.Marshal(s)
			return append(b, enc...)
		}
	}
	b = append(b, '"')
	b = append(b, s...)
	return append(b, '"')
}
