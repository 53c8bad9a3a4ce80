// Command printer_reference prints Go's own output for the values that the tests
// of strconv, fmt and pretty format, one case per line: the case name, a tab and
// the output as a quoted Go string. The test compares its output byte for byte.
//
// Regenerate (Go 1.19 from apt, standard library only):
//
//	GO111MODULE=off go run tests/golden/printer_reference.go > tests/golden/printer_reference.txt
package main

import (
	"bytes"
	"errors"
	"fmt"
	"io"
	"strconv"
	"text/tabwriter"
)

func emit(name, out string) { fmt.Printf("%s\t%s\n", name, strconv.Quote(out)) }

var quoteInputs = []string{
	"", "abc", "a\"b\\c", "\a\b\f\n\r\t\v", "\x00\x1f\x7f", "héllo", "日本語", "\u00ad", "\u200b",
	"\U0001F600", "\xff\xfe", "a\xc0\xafb", "\xed\xa0\x80", "\u2028", "\ufeff", "\U000e0001", "\u0378",
	"\xe2\x82", "tab\there", "\u00a0", "\U0010ffff", "\ufffd",
}

var runeInputs = []rune{'a', '\'', '"', '\n', 0x7f, 0xfffd, 0xd800, 0x110000, 0x1f600, 0xad, 0, 'é'}

var unquoteInputs = []string{
	`"abc"`, `"a\nb"`, `'x'`, `''`, `'ab'`, "`raw\r`", `"\x41\u00e9\U0001F600\101"`, `"\z"`,
	`"unterminated`, `"a"b"`, `"\'"`, `'\"'`, `"\ud800"`, `"\400"`, "\"\xff\"", `'\''`, "`a`b`",
	`"é"`, `x`, `"`, `'\x80'`, `"\U00110000"`, "\"a\nb\"", `'é'`,
}

type Point struct {
	X    int
	Name string
}

type Small struct {
	U uint8
	I int64
	B bool
	S []string
}

func sprintfCases() [][2]string {
	n, neg, u8, f := 42, -7, uint8(255), 3.14159
	e := errors.New("boom")
	var nilErr error
	p := Point{3, "a"}
	var nilPoint *Point
	var nilList []int
	return [][2]string{
		{"int.flags", fmt.Sprintf("%d|%5d|%-5d|%05d|%+d|% d|%x|%X|%#x|%o|%#o|%b|%08.3d|%.0d|", n, n, n, n, n, n, n, n, n, n, n, n, neg, 0)},
		{"int.unsigned", fmt.Sprintf("%v|%d|%x|%#v|%c|%q|%U|%#U", u8, u8, neg, u8, 0x4e16, 'x', 0x1F600, 'A')},
		{"int.rune", fmt.Sprintf("%q|%+q|%c|%q", 0x7f, 'é', 0x110000, -1)},
		{"string.verbs", fmt.Sprintf("%s|%q|%v|%x|% X|%#x|%.2s|%6s|%-6s|%#q|%+q|%05s|%.1q", "héllo", "a\"b\n", "v", "hi", "hi", "hi", "héllo", "ab", "ab", "back", "é", "ab", "héllo")},
		{"float.verbs", fmt.Sprintf("%f|%.2f|%8.3f|%-8.1f|%+.1f|%08.2f|%e|%E|%.3e|%g|%G|%.3g|%v", f, f, f, f, f, -f, f, f, f, f, 1e-7, 1234.5678, f)},
		{"float.shortest", fmt.Sprintf("%v|%v|%v|%v|%v|%v|%v|%v", 1e6, 123456.0, 1e-5, 1e21, 0.0001, 100.0, 1.0/3, 5e-324)},
		{"float.special", fmt.Sprintf("%v|%v|%5.1f|%+v|% v", posInf(), negInf(), posInf(), nan(), 1.5)},
		{"float32", fmt.Sprintf("%v|%v|%g", float32(0.1), float64(float32(0.1)), float32(1e10))},
		{"bool", fmt.Sprintf("%t|%v|%5t|%-6v|", true, false, true, false)},
		{"types", fmt.Sprintf("%T|%T|%T|%T|%T|%T|%T", n, "s", []string{}, map[string]int{}, &p, e, [2]int{})},
		{"star", fmt.Sprintf("%*d|%-*d|%.*f|%*d|%*d", 4, n, 4, n, 1, f, -3, n, "x", n)},
		{"index", fmt.Sprintf("%[2]d %[1]d|%[1]*[2]d", 3, 4)},
		{"percent", fmt.Sprintf("100%%|%5%|%d%%", 7)},
		{"struct", fmt.Sprintf("%v|%+v|%#v|%v|%+v", p, p, p, &p, &p)},
		{"struct.nil", fmt.Sprintf("%v|%#v|%+v", nilPoint, nilPoint, nilPoint)},
		{"list", fmt.Sprintf("%v|%#v|%v|%#v|%d|%x|%q", []int{1, 2}, []int{1, 2}, nilList, nilList, []int{1, 2}, []int{10, 11}, []string{"a", "b"})},
		{"map", fmt.Sprintf("%v|%#v|%v", map[string]int{"b": 2, "a": 1}, map[string]int{"b": 2, "a": 1}, map[int]string{2: "x", 1: "y"})},
		{"bytes", fmt.Sprintf("%s|%x|% x|%X|%q|%v|%#v", []byte("hi"), []byte("hi"), []byte("hi"), []byte("hi"), []byte("hi"), []byte("hi"), []byte("hi"))},
		{"nested", fmt.Sprintf("%v|%+v|%#v", Small{255, -3, true, []string{"x"}}, Small{1, 2, false, nil}, Small{1, 2, false, nil})},
		{"bad", fmt.Sprintf("%d|%s|%f|%x|%z", "x", 5, true, true, 1)},
		{"missing", fmt.Sprintf("%d %d %s", 1)},
		{"extra", fmt.Sprintf("%d", 1, "x", 2.5, nil)},
		{"nil", fmt.Sprintf("%v %d %s %T", nil, nil, nil, nil)},
		{"noverb", fmt.Sprintf("%5")},
		{"badindex", fmt.Sprintf("%[3]d|%[0]d|%[x]d", 1)},
		{"errors", fmt.Sprintf("%v|%s|%q|%10v|%-6s|%x", e, e, e, e, e, e)},
		{"errors.nil", fmt.Sprintf("%v|%s", nilErr, nilErr)},
		{"errors.d", fmt.Sprintf("%d|%T", e, e)},
		{"w", fmt.Sprintf("%w|%w", "x", e)},
		{"errorf", fmt.Errorf("outer %d: %w", 1, e).Error()},
		{"errorf.twice", fmt.Errorf("%w %w", e, e).Error()},
		{"errorf.bad", fmt.Errorf("%w|%w", "text", nilErr).Error()},
	}
}

func posInf() float64 { z := 0.0; return 1 / z }
func negInf() float64 { z := 0.0; return -1 / z }
func nan() float64    { z := 0.0; return z / z }

var tabInputs = []string{
	"a\tb\tc\naaa\tbbbb\tc\n",
	"x:\t1,\nlonger:\t2,\n",
	"\tA:\t1,\n\tBB:\t2,\n",
	"no tabs\nline2\n",
	"a\tb\n\nc\tdddddd\n",
	"é\tx\nab\ty\n",
	"a\tb",
	"\xffa\tb\xff\tc\nd\te\n",
	"a\t\tb\nxx\tyyyyy\tz\n",
	"one\ntwo\tthree\n",
	"a\tb\fcc\td\n",
	"abcdefgh\tx\ny\tz\n\tw\tv\n",
	"a\vb\tc\nd\te\n",
}

// indentWriter writes a prefix before the first byte of every line.
type indentWriter struct {
	w   io.Writer
	bol bool
	pre string
}

func (w *indentWriter) Write(p []byte) (int, error) {
	for _, c := range p {
		if w.bol {
			io.WriteString(w.w, w.pre)
		}
		w.w.Write([]byte{c})
		w.bol = c == '\n'
	}
	return len(p), nil
}

// nestedBlock writes an expanded record the way the printer does: each nested
// block has its own aligner behind an indenting writer.
func nestedBlock() string {
	var buf bytes.Buffer
	top := tabwriter.NewWriter(&buf, 4, 4, 1, ' ', 0)
	io.WriteString(top, "modelast.Tree{\n")
	tw1 := tabwriter.NewWriter(top, 4, 4, 1, ' ', 0)
	in1 := &indentWriter{w: tw1, bol: true, pre: "\t"}
	io.WriteString(in1, "Name:\t\"root\",\n")
	io.WriteString(in1, "Items:\t[]p.Pair{\n")
	tw2 := tabwriter.NewWriter(in1, 4, 4, 1, ' ', 0)
	in2 := &indentWriter{w: tw2, bol: true, pre: "\t"}
	io.WriteString(in2, "{A:1, B:\"one\"},\n")
	io.WriteString(in2, "{A:22, B:\"\"},\n")
	tw2.Flush()
	io.WriteString(in1, "},\n")
	io.WriteString(in1, "Counts:\tmap[string]int{\"longer\":2, \"x\":1},\n")
	io.WriteString(in1, "Extra:\tint(3),\n")
	tw1.Flush()
	io.WriteString(top, "}")
	top.Flush()
	return buf.String()
}

type Pair struct {
	A int
	B string
}

// printerFloat is the printer's float form: shortest digits, exponent form when
// the decimal exponent is below -4 or at least 21.
func printerFloat(f float64) string {
	e := strconv.FormatFloat(f, 'e', -1, 64)
	var exp int
	fmt.Sscanf(e[bytes.IndexByte([]byte(e), 'e')+1:], "%d", &exp)
	if f != 0 && (exp < -4 || exp >= 21) {
		return e
	}
	return strconv.FormatFloat(f, 'f', -1, 64)
}

func main() {
	for i, s := range quoteInputs {
		emit(fmt.Sprintf("quote.%d", i), strconv.Quote(s))
		emit(fmt.Sprintf("quoteascii.%d", i), strconv.QuoteToASCII(s))
	}
	for i, r := range runeInputs {
		emit(fmt.Sprintf("quoterune.%d", i), strconv.QuoteRune(r))
	}
	for i, s := range unquoteInputs {
		out, err := strconv.Unquote(s)
		if err != nil {
			out = "error: " + err.Error()
		}
		emit(fmt.Sprintf("unquote.%d", i), out)
	}
	for _, c := range sprintfCases() {
		emit("sprintf."+c[0], c[1])
	}
	for i, in := range tabInputs {
		var buf bytes.Buffer
		w := tabwriter.NewWriter(&buf, 4, 4, 1, ' ', 0)
		io.WriteString(w, in)
		w.Flush()
		emit(fmt.Sprintf("tabwriter.%d", i), buf.String())
	}
	emit("printer.nested", nestedBlock())
	emit("printer.pointer", fmt.Sprintf("%#v", &Pair{1, "x"}))
	emit("printer.record", fmt.Sprintf("%#v", Pair{7, ""}))
	emit("printer.list", fmt.Sprintf("%#v", []int{1, 2, 3}))
	emit("printer.strings", fmt.Sprintf("%#v", []string{"a", "b\n"}))
	emit("printer.array", fmt.Sprintf("%#v", [2]int{4, 5}))
	emit("printer.map", fmt.Sprintf("%#v", map[string]int{"b": 2, "a": 1}))
	emit("printer.uint8", fmt.Sprintf("%T(%#v)", uint8(255), uint8(255)))
	emit("printer.int", fmt.Sprintf("%T(%#v)", -5, -5))
	emit("printer.string", fmt.Sprintf("%#v", "a\tb\x00é"))
	for i, f := range []float64{1, 0.5, 1e-5, 1e20, 1e21, 123456789, 0.1, float64(float32(0.1)), -2.5e-7, 0} {
		emit(fmt.Sprintf("printer.float.%d", i), "float64("+printerFloat(f)+")")
	}
}
