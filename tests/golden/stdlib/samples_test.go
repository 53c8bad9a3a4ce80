// Package agreement runs the standard-library stubs and Go's own package bytes on
// the same inputs and requires equal results: the analysis models calls into bytes
// by the stubs, so any difference would put wrong expectations into written tests.
package agreement

import (
	"bytes"
	"strings"
	"testing"
)

// samples are the operands of every function: nil and empty, short and long,
// self-overlapping, non-ASCII and invalid UTF-8.
var samples = [][]byte{
	nil,
	{},
	[]byte("a"),
	[]byte("b"),
	[]byte("aa"),
	[]byte("aaaa"),
	[]byte("ab"),
	[]byte("ba"),
	[]byte("abc"),
	[]byte("abcabcab"),
	[]byte("cab"),
	[]byte("héllo, 世界"),
	[]byte("世界"),
	[]byte("llo"),
	{0x00, 0xff},
	{0xff, 0xfe, 0xfd},
	[]byte("\xe2\x82"),
	[]byte("\xed\xa0\x80"),
	[]byte("\xf4\x90\x80\x80"),
	[]byte("\xf0\x9f\x98\x80"),
	[]byte(strings.Repeat("ab", 200) + "c"),
	[]byte(strings.Repeat("ab", 199)),
}

// sameBytes fails unless got and want agree in content and nil-ness. Where bytes
// returns a sub-slice the stubs return a copy, so capacity and sharing may differ.
func sameBytes(t *testing.T, what string, got, want []byte) {
	t.Helper()
	if (got == nil) != (want == nil) || !bytes.Equal(got, want) {
		t.Errorf("%s = %q (nil %v), want %q (nil %v)", what, got, got == nil, want, want == nil)
	}
}

// eachPair calls f for every ordered pair of samples, each a fresh copy so that no
// call sees another's operands.
func eachPair(f func(a, b []byte)) {
	for _, a := range samples {
		for _, b := range samples {
			f(clone(a), clone(b))
		}
	}
}

func clone(b []byte) []byte {
	if b == nil {
		return nil
	}
	return append(make([]byte, 0, len(b)), b...)
}

// probes are the bytes searched for: present, absent, a UTF-8 lead and a
// continuation byte, zero.
var probes = []byte{'a', 'b', 'c', 'x', 0x00, 0xe4, 0x96, 0xff}
