package main

import (
	"bytes"
	"go/ast"
	"go/token"
	"strconv"
	"strings"
)

// lineInfo is one alternative position that a //line or /*line*/ directive sets
// from its offset on.
type lineInfo struct {
	offset   int
	filename string
	line     int
	column   int
}

// writeLineInfos writes the alternative positions of the file's line directives.
// go/token keeps them unexported, so they are found again from the comments the
// scanner read them from, with the scanner's rules, and their values are asked of
// the public position look-up.
func writeLineInfos(w *jsonWriter, tf *token.File, f *ast.File) {
	infos := lineInfos(tf, f)
	if len(infos) == 0 {
		return
	}
	w.key("lineInfos")
	w.beginArray()
	for _, info := range infos {
		w.beginObject()
		w.key("offset")
		w.int(info.offset)
		w.key("filename")
		w.string(info.filename)
		w.key("line")
		w.int(info.line)
		w.key("column")
		w.int(info.column)
		w.endObject()
	}
	w.endArray()
}

// lineInfos gives the line directives of the file in offset order, as
// token.File.AddLineColumnInfo accepted them from the scanner.
func lineInfos(tf *token.File, f *ast.File) []lineInfo {
	var infos []lineInfo
	last := -1
	for _, g := range f.Comments {
		for _, c := range g.List {
			next, ok := directiveOffset(tf, c)
			if !ok || next <= last || next >= tf.Size() {
				continue
			}
			p := tf.PositionFor(tf.Pos(next), true)
			infos = append(infos, lineInfo{offset: next, filename: p.Filename, line: p.Line, column: p.Column})
			last = next
		}
	}
	return infos
}

// directiveOffset tells whether the comment is a valid line directive and gives
// the offset from which it applies: the start of the next line for //line, which
// must begin its line, and the end of the comment for /*line*/.
func directiveOffset(tf *token.File, c *ast.Comment) (int, bool) {
	text := c.Text
	if len(text) < 7 || (!strings.HasPrefix(text, "//line ") && !strings.HasPrefix(text, "/*line ")) {
		return 0, false
	}
	at := tf.PositionFor(c.Slash, false)
	var next int
	if text[1] == '/' {
		if at.Column != 1 {
			return 0, false
		}
		next = tf.Size()
		if at.Line < tf.LineCount() {
			next = tf.Offset(tf.LineStart(at.Line + 1))
		}
	} else {
		if !strings.HasSuffix(text, "*/") || len(text) < 9 {
			return 0, false
		}
		next = at.Offset + len(text)
		text = text[:len(text)-2]
	}
	return next, validDirective([]byte(text[7:]))
}

// validDirective applies the scanner's checks to the text after "line ":
// "filename:line" or "filename:line:col" with line and col from 1 to 1<<30.
func validDirective(text []byte) bool {
	const maxLineCol = 1 << 30
	i, n, ok := trailingDigits(text)
	if i == 0 || !ok {
		return false
	}
	line := n
	if i2, n2, ok2 := trailingDigits(text[:i-1]); i2 > 0 && ok2 {
		if n == 0 || n > maxLineCol {
			return false
		}
		line = n2
	}
	return line != 0 && line <= maxLineCol
}

func trailingDigits(text []byte) (int, int, bool) {
	i := bytes.LastIndexByte(text, ':')
	if i < 0 {
		return 0, 0, false
	}
	n, err := strconv.ParseUint(string(text[i+1:]), 10, 0)
	return i + 1, int(n), err == nil
}
