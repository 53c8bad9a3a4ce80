// Command encoding prints Go's encoding/json output for the inputs that the JSON
// codec's tests compare byte for byte. Run with Go 1.19:
//
//	cd tests/golden/encoding && GO111MODULE=off go run . > json_golden.txt
//
// Each line is a kind, the input and the output, tab separated, the last two in hex.
// Outputs of failed calls are "ERR:" and the error text.
package main

import (
	"bufio"
	"encoding/hex"
	"encoding/json"
	"fmt"
	"math"
	"math/rand"
	"os"
)

var out = bufio.NewWriter(os.Stdout)

func emit(kind string, input []byte, output []byte, err error) {
	if err != nil {
		output = []byte("ERR:" + err.Error())
	}
	fmt.Fprintf(out, "%s\t%s\t%s\n", kind, hex.EncodeToString(input), hex.EncodeToString(output))
}

func strings() {
	fixed := []string{
		"", "a", "hello world", "<>&", "a<b", "x&&y", "</script>", "\u2028", "\u2029", "a\u2028b\u2029c",
		"\x00", "\x01\x1f", "\x7f", "\"", "\\", "/", "\"\\/", "\b\f\n\r\t", "\v",
		"\xff", "\xc3", "\xc3(", "\xed\xa0\x80", "\xed\xbf\xbf", "\xf4\x90\x80\x80", "\xc0\x80", "\xe0\x80\xaf",
		"\xf0\x9f\x98", "é", "日本語", "\U0001F600", "\u00a0", "\u00ad", "\ufeff", "\ufffd", "a\xffb\xfe",
		"\xe2\x80", "\xe2\x80\xa8\xe2", "key\x00value",
	}
	for _, s := range fixed {
		b, err := json.Marshal(s)
		emit("string", []byte(s), b, err)
	}
	alphabet := []string{"a", "Z", "0", " ", "<", ">", "&", "\"", "\\", "\n", "\x00", "\x1f", "\x7f", "\x80", "\xbf",
		"\xc2", "\xe2", "\x80", "\xa8", "\xf0", "\x9f", "é", "€", "\u2028", "\U0001F600", "\xff", "\ud7ff"}
	r := rand.New(rand.NewSource(1))
	for i := 0; i < 200; i++ {
		s := ""
		n := r.Intn(10)
		for k := 0; k < n; k++ {
			s += alphabet[r.Intn(len(alphabet))]
		}
		b, err := json.Marshal(s)
		emit("string", []byte(s), b, err)
	}
}

func floats() {
	fixed := []float64{0, math.Copysign(0, -1), 1, -1, 0.1, 0.2, 0.3, 1.5, 100, 1e6, 1e20, 1e21, 1e-6, 1e-7, 9.999999e-7,
		123456789012345678901, 12345678901234567890, 1.7976931348623157e308, 5e-324, 2.2250738585072014e-308,
		math.MaxInt64, math.Pi, math.E, 1.0 / 3, 2.0 / 3, 1e100, 1e-100, 0.000001234, 123.456, -0.0001,
		9007199254740993, 4.35, 0.1 + 0.2, 1e22, 1e23, 5e-7, 1.25e-8, 3e-10}
	for _, f := range fixed {
		b, err := json.Marshal(f)
		emit("float64", bits64(f), b, err)
		b, err = json.Marshal(float32(f))
		emit("float32", bits32(float32(f)), b, err)
	}
	r := rand.New(rand.NewSource(2))
	for i := 0; i < 150; i++ {
		f := math.Float64frombits(r.Uint64())
		if math.IsNaN(f) || math.IsInf(f, 0) {
			continue
		}
		b, err := json.Marshal(f)
		emit("float64", bits64(f), b, err)
	}
	for i := 0; i < 150; i++ {
		f := r.Float64() * math.Pow(10, float64(r.Intn(60)-30))
		b, err := json.Marshal(f)
		emit("float64", bits64(f), b, err)
		f32 := math.Float32frombits(r.Uint32())
		if math.IsNaN(float64(f32)) || math.IsInf(float64(f32), 0) {
			continue
		}
		b, err = json.Marshal(f32)
		emit("float32", bits32(f32), b, err)
		f32 = float32(r.Float64() * math.Pow(10, float64(r.Intn(50)-25)))
		b, err = json.Marshal(f32)
		emit("float32", bits32(f32), b, err)
	}
	for _, f := range []float64{math.NaN(), math.Inf(1), math.Inf(-1)} {
		b, err := json.Marshal(f)
		emit("float64", bits64(f), b, err)
	}
}

func bits64(f float64) []byte {
	return []byte(fmt.Sprintf("%016x", math.Float64bits(f)))
}

func bits32(f float32) []byte {
	return []byte(fmt.Sprintf("%08x", math.Float32bits(f)))
}

// Reading: JSON texts decoded into a value of each kind, written back.
func decodes() {
	texts := []string{
		`0`, `-0`, `1`, `-1`, `127`, `128`, `-128`, `-129`, `255`, `256`, `65535`, `4294967296`,
		`9223372036854775807`, `9223372036854775808`, `-9223372036854775808`, `18446744073709551615`,
		`18446744073709551616`, `1.0`, `1e2`, `1E+2`, `1.5`, `-0.0`, `1e400`, `-1e400`, `1e-400`, `3.4028235e38`,
		`3.5e38`, `0.1`, `123456789012345678901234567890`, `"1"`, `true`, `null`, `[]`, `{}`, `[1,2]`,
		`{"a":1}`, `"\u00e9"`, `"\ud83d\ude00"`, `"\ud83d"`, `"\ude00x"`, `"\ud83dx"`, `"a\/b"`, `"\u2028<>&"`,
		"\"\xff\"", "\"\xe2\x80\xa8\"", `"\"\\\b\f\n\r\t"`, `{"a":{"b":[1,{"c":null}]}}`, `{"a":1,"a":2}`,
		`{"b":1,"a":2,"B":3}`, ``, ` `, `x`, `01`, `1.`, `.5`, `-`, `+1`, `1e`, `1e+`, `nul`, `nulx`, `tru`,
		`truex`, `fals`, `falsy`, `[1,]`, `[,1]`, `{"a"}`, `{"a":}`, `{"a":1,}`, `{,}`, `{1:2}`, `[1 2]`,
		`{"a":1 "b":2}`, `"abc`, "\"a\x01b\"", `"\x"`, `"\u12"`, `"\u12zz"`, `[1]]`, `{}}`, `1 2`, `"a" "b"`,
		"[\x00]", "\xff", "[\"\xc3\"]", `[true,false,null]`, `{"":""}`, `{"\u0041":1}`,
		`[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]`,
	}
	for _, s := range texts {
		var a interface{}
		err := json.Unmarshal([]byte(s), &a)
		var b []byte
		if err == nil {
			b, err = json.Marshal(a)
		}
		emit("decode-any", []byte(s), b, err)
		var i8 int8
		err = json.Unmarshal([]byte(s), &i8)
		emit("decode-int8", []byte(s), []byte(fmt.Sprint(i8)), err)
		var i int
		err = json.Unmarshal([]byte(s), &i)
		emit("decode-int", []byte(s), []byte(fmt.Sprint(i)), err)
		var u uint64
		err = json.Unmarshal([]byte(s), &u)
		emit("decode-uint64", []byte(s), []byte(fmt.Sprint(u)), err)
		var f32 float32
		err = json.Unmarshal([]byte(s), &f32)
		b, _ = json.Marshal(f32)
		emit("decode-float32", []byte(s), b, err)
		var str string
		err = json.Unmarshal([]byte(s), &str)
		b, _ = json.Marshal(str)
		emit("decode-string", []byte(s), b, err)
		var list []int
		err = json.Unmarshal([]byte(s), &list)
		b, _ = json.Marshal(list)
		emit("decode-list", []byte(s), b, err)
		var m map[string]int
		err = json.Unmarshal([]byte(s), &m)
		b, _ = json.Marshal(m)
		emit("decode-map", []byte(s), b, err)
	}
}

func main() {
	strings()
	floats()
	decodes()
	records()
	out.Flush()
}
