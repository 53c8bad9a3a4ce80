// Prints the results of Go's strconv and math/big conversions for a fixed set of
// inputs, one case per line, as the reference that the C++ conversions must match
// byte for byte. Run: go run main.go > golden.txt
package main

import (
	"bufio"
	"fmt"
	"math"
	"math/big"
	"math/rand"
	"os"
	"path/filepath"
	"strconv"
	"strings"
)

var out = bufio.NewWriter(os.Stdout)

func errText(err error) string {
	if err == nil {
		return "<nil>"
	}
	return err.Error()
}

func intInputs() []string {
	in := []string{
		"", "0", "1", "-1", "+1", "-", "+", "00", "007", "08", "0x", "0x0", "0X1F", "0xff",
		"0xFFFFFFFFFFFFFFFF", "0x10000000000000000", "0b", "0b101", "0B11", "0b2", "0o17",
		"0O7", "0o8", "017", "0_17", "1_000", "1__000", "_1000", "1000_", "0x_ff", "0_x1",
		"0b_1", "127", "128", "-128", "-129", "255", "256", "32767", "32768", "-32768",
		"65535", "65536", "2147483647", "2147483648", "-2147483648", "-2147483649",
		"4294967295", "4294967296", "9223372036854775807", "9223372036854775808",
		"-9223372036854775808", "-9223372036854775809", "18446744073709551615",
		"18446744073709551616", "99999999999999999999999", "12a", "a", "z", "Z", " 1",
		"1 ", "0x1p3", "1e3", "1.0", "--1", "-+1", "+-1", "-0", "+0", "-0x80", "0xZ",
		"zz", "ZZ", "-zz", "7fffffffffffffff", "8000000000000000", "ffffffffffffffff",
		"10000000000000000", "1_2_3", "0o_7", "0x__1", "-_1", "1_", "0_", "0__1",
		"\u00e9", "1\x00",
	}
	r := rand.New(rand.NewSource(7))
	for i := 0; i < 60; i++ {
		switch i % 4 {
		case 0:
			in = append(in, strconv.FormatUint(r.Uint64()>>uint(r.Intn(64)), 10))
		case 1:
			in = append(in, "-"+strconv.FormatUint(r.Uint64()>>uint(r.Intn(64)), 10))
		case 2:
			in = append(in, "0x"+strconv.FormatUint(r.Uint64()>>uint(r.Intn(64)), 16))
		default:
			in = append(in, "0b"+strconv.FormatUint(r.Uint64()>>uint(48+r.Intn(16)), 2))
		}
	}
	return in
}

func printInts() {
	bases := []int{0, 2, 8, 10, 16, 36, 1, 37}
	sizes := []int{0, 8, 16, 32, 64, 65, -1}
	for i, s := range intInputs() {
		for j, base := range bases {
			for k, bits := range sizes {
				// A spread of combinations keeps the table at a few thousand lines.
				if (i+j+k)%5 != 0 && !(base == 0 && (bits == 64 || bits == 8)) {
					continue
				}
				v, err := strconv.ParseInt(s, base, bits)
				fmt.Fprintf(out, "ParseInt\t%q\t%d\t%d\t%d\t%q\n", s, base, bits, v, errText(err))
				u, err := strconv.ParseUint(s, base, bits)
				fmt.Fprintf(out, "ParseUint\t%q\t%d\t%d\t%d\t%q\n", s, base, bits, u, errText(err))
			}
		}
	}
}

func floatInputs() []string {
	in := []string{
		"", "0", "-0", "+0", "1", "-1", "1.5", ".5", "5.", ".", "-.", "1e", "1e+", "1e-",
		"1e5", "1E5", "1e-5", "1e308", "1.7976931348623157e308", "1.7976931348623158e308",
		"1.7976931348623159e308", "1e309", "-1e309", "4.9e-324", "2.4e-324", "2.5e-324",
		"1e-400", "3.4028234663852886e38", "3.4028235e38", "3.4028236e38", "3.5e38",
		"1.401298464324817e-45", "7e-46", "0.1", "0.2", "0.3", "1_000.5", "1__0", "_1",
		"1_", "0x1p0", "0x1p-2", "0X1.8P3", "0x1.fffffffffffffp1023", "0x1p1024",
		"0x1.fffffep127", "0x1.ffffffp127", "0x1", "0x", "0x.p1", "0x_1p0", "0x1_0p0",
		"0x1p-1074", "0x1p-1075", "0x1.8p-1075", "0x1p-149", "0x1p-150", "inf", "Inf",
		"+Inf", "-inf", "infinity", "-Infinity", "INFINITY", "infin", "infx", "nan",
		"NaN", "NAN", "-nan", "+nan", "nanx", "1.2.3", "1e1e1", "12345678901234567890",
		"123456789012345678901234567890e-10", "9007199254740993", "9007199254740992.5",
		"0.000000000000000000000000000000000000000000001", "1e100000", "1e-100000",
		"2.2250738585072011e-308", "2.2250738585072012e-308", "1 ", " 1", "1x", "0b101",
		"0o17", "017", "1e1_0", "1e_10", "1.e5", "-.5e-1", "+.5E+1", "1p5", "0x1e3",
		"4.4501477170144023e-308", "6.103515625e-05", "16777217", "33554433",
		"1.00000017881393432617187499", "1.000000178813934326171875",
		"1.00000017881393432617187501", "0x1.000001p0", "0x1.0000018p0", "0x1.0000008p0",
	}
	r := rand.New(rand.NewSource(11))
	for i := 0; i < 120; i++ {
		switch i % 3 {
		case 0:
			in = append(in, strconv.FormatFloat(math.Float64frombits(r.Uint64()), 'g', -1, 64))
		case 1:
			digits := make([]byte, 1+r.Intn(25))
			for j := range digits {
				digits[j] = byte('0' + r.Intn(10))
			}
			in = append(in, fmt.Sprintf("%s.%se%d", digits[:1], digits[1:], r.Intn(640)-330))
		default:
			in = append(in, strconv.FormatFloat(float64(math.Float32frombits(r.Uint32())), 'e', 8+r.Intn(4), 32))
		}
	}
	return in
}

func printParseFloat() {
	for _, s := range floatInputs() {
		for _, bits := range []int{32, 64} {
			v, err := strconv.ParseFloat(s, bits)
			fmt.Fprintf(out, "ParseFloat\t%q\t%d\t%016x\t%q\n", s, bits, math.Float64bits(v), errText(err))
		}
	}
}

func printFormatFloat() {
	vals := []float64{
		0, math.Copysign(0, -1), 1, -1, 0.1, 0.5, 1.5, 2.5, 0.125, 0.375, 1e21, 1e20,
		123456789, 1e-7, 1e-5, 1e-4, 0.001, 100, 1e6, 1e7, 123456, 1234567,
		math.MaxFloat64, math.SmallestNonzeroFloat64, math.MaxFloat32,
		math.SmallestNonzeroFloat32, math.Inf(1), math.Inf(-1), math.NaN(), 5e-324,
		2.2250738585072014e-308, 0.3, 2.675, 1.005, 1e23, 8.41e21, 9.5, 99.5, 999.5,
		0.00015, 1.25e-5, float64(float32(0.1)), float64(float32(3.4e38)), 16777216,
	}
	r := rand.New(rand.NewSource(13))
	for i := 0; i < 80; i++ {
		if i%2 == 0 {
			vals = append(vals, math.Float64frombits(r.Uint64()))
		} else {
			vals = append(vals, float64(math.Float32frombits(r.Uint32())))
		}
	}
	fmts := []byte{'e', 'E', 'f', 'g', 'G'}
	precs := []int{-1, 0, 1, 2, 3, 5, 6, 10, 17, 20}
	for i, v := range vals {
		if math.IsNaN(v) {
			v = math.NaN() // one canonical NaN
		}
		for j, f := range fmts {
			for k, p := range precs {
				if (i+j+k)%3 != 0 && p != -1 {
					continue
				}
				for _, bits := range []int{32, 64} {
					if bits == 32 && (i+k)%2 == 1 {
						continue
					}
					fmt.Fprintf(out, "FormatFloat\t%016x\t%c\t%d\t%d\t%q\n", math.Float64bits(v), f, p, bits,
						strconv.FormatFloat(v, f, p, bits))
				}
			}
		}
	}
}

func printQuote() {
	in := []string{
		"", "abc", "a\"b", "a\\b", "\n\t\r\a\b\f\v", "\x00", "\x7f", "\xff", "é", "\u2028",
		"\U0001F600", "\ufeff", "a'b", "`", "\xe2\x82", "日本語", "\u00ad", "\U0010ffff",
	}
	for _, s := range in {
		fmt.Fprintf(out, "Quote\t%q\t%q\n", s, strconv.Quote(s))
	}
	unq := []string{
		`""`, `"abc"`, `'a'`, `'ab'`, `''`, `'\''`, `"\'"`, `'\"'`, `"\x41"`, `'\x41'`,
		`'\u00e9'`, `'\U0001F600'`, `'\377'`, `'\400'`, "`raw\\n`", "`a\nb`", `"a`, `a"`,
		`"\q"`, `'é'`, `"\xff"`, `'\xff'`, `"\ud800"`, `'\ud800'`, `"\U00110000"`, `"a\nb"`,
		`'\n'`, `'\t'`, `'\\'`, `"日本"`, `'日'`, "'\xff'", `'''`, `'`, `"`, `"\0"`, `"\000"`,
	}
	for _, s := range unq {
		v, err := strconv.Unquote(s)
		fmt.Fprintf(out, "Unquote\t%q\t%q\t%q\n", s, v, errText(err))
	}
}

func bigInputs() []string {
	in := []string{
		"", "0", "-0", "+0", "1", "-1", "0.1", "0.2", "0.3", "1e21", "1e3", "5", "1.5",
		"123.456", "1e-10", "1e100", "1e-100", "3.14159265358979323846264338327950288419716939937510582097494459",
		"0x1p-2", "0x1.8p1", "0X1P+10", "0b101", "0b1.1", "0b1e3", "0o17", "0o1.4", "017",
		"0x1e3", "0xABC.DEFp-3", "1_000", "1__000", "_1", "1_", "1_.5", "1._5", "0x_1",
		"0_1", "1e1_0", "1e_1", "Inf", "inf", "+Inf", "-inf", "INF", "infinity", "NaN",
		"1.5x", "1e", "1e+", ".5", "5.", ".", "-", "+", "1e99999999999999999999",
		"1e2147483647", "1e-2147483648", "0x1p2147483647", "0x1p-3000",
		"1e1000", "1e-1000", "123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890",
		"0.000000000000000000000000000000000000000000000000000000000000000000000000001",
		"2.5", "1e-5", "1.7976931348623157e308", "4.9e-324", "1.000000000000000000000000000000000000000000000000000000000000000000000000001",
		"9.999999999999999999999999999999999999999999999999999999999999999999999999999",
		"1p5", "0x1.fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffp0", "0.5e1", "-12.5e-1",
		"0x", "0b", "0o", "0b2", "1e0", "00012", "1.2.3", "1 ", " 1", "é",
	}
	r := rand.New(rand.NewSource(17))
	for i := 0; i < 100; i++ {
		digits := make([]byte, 1+r.Intn(90))
		for j := range digits {
			digits[j] = byte('0' + r.Intn(10))
		}
		dot := r.Intn(len(digits) + 1)
		s := string(digits[:dot]) + "." + string(digits[dot:])
		if i%3 == 0 {
			s += fmt.Sprintf("e%d", r.Intn(2000)-1000)
		}
		if i%7 == 0 {
			s = "-" + s
		}
		in = append(in, s)
	}
	return in
}

func printBigFloat() {
	for _, s := range bigInputs() {
		f, _, err := big.ParseFloat(s, 0, 237, big.ToNearestEven)
		if err != nil {
			fmt.Fprintf(out, "BigFloat\t%q\t%q\n", s, "error: "+err.Error())
			continue
		}
		fmt.Fprintf(out, "BigFloat\t%q\t%q\n", s, f.Text('f', -1)+" "+f.Text('g', -1)+" "+f.Text('e', -1)+
			" "+f.Text('e', 12)+" "+f.Text('f', 3)+" "+f.Text('g', 7))
	}
}

func main() {
	defer out.Flush()
	printInts()
	printParseFloat()
	printFormatFloat()
	printQuote()
	printBigFloat()
	printTrimSpace()
	printWalk()
	_ = strings.Join
}

// The problem formatter's trimming of messages.
func printTrimSpace() {
	for _, s := range []string{"  x \n", "\u3000\u0085x\u00a0 \u2028", " \xc2x\xe3\x80 "} {
		fmt.Fprintf(out, "TrimSpace\t%q\t%q\n", s, strings.TrimSpace(s))
	}
}

// The order in which report files of a directory are read.
func printWalk() {
	dir, err := os.MkdirTemp("", "walk")
	if err != nil {
		panic(err)
	}
	defer os.RemoveAll(dir)
	for _, p := range []string{"a/b.xml", "a-c.xml", "a.xml"} {
		full := filepath.Join(dir, p)
		_ = os.MkdirAll(filepath.Dir(full), 0o755)
		_ = os.WriteFile(full, nil, 0o644)
	}
	var seen []string
	_ = filepath.Walk(dir, func(path string, info os.FileInfo, err error) error {
		if err == nil && !info.IsDir() {
			rel, _ := filepath.Rel(dir, path)
			seen = append(seen, rel)
		}
		return nil
	})
	fmt.Fprintf(out, "Walk\t%q\n", strings.Join(seen, " "))
}
