package agreement

import (
	"bytes"
	"fmt"
	"testing"

	stub "kelvatrix/stdlib/bytes"
)

func TestIndexByte(t *testing.T) {
	for _, s := range samples {
		for _, c := range probes {
			if got, want := stub.IndexByte(s, c), bytes.IndexByte(s, c); got != want {
				t.Errorf("IndexByte(%q, %q) = %v, want %v", s, c, got, want)
			}
			if got, want := stub.LastIndexByte(s, c), bytes.LastIndexByte(s, c); got != want {
				t.Errorf("LastIndexByte(%q, %q) = %v, want %v", s, c, got, want)
			}
		}
	}
}

func TestIndexContainsAndCut(t *testing.T) {
	eachPair(func(s, sep []byte) {
		if got, want := stub.Index(s, sep), bytes.Index(s, sep); got != want {
			t.Errorf("Index(%q, %q) = %v, want %v", s, sep, got, want)
		}
		if got, want := stub.LastIndex(s, sep), bytes.LastIndex(s, sep); got != want {
			t.Errorf("LastIndex(%q, %q) = %v, want %v", s, sep, got, want)
		}
		if got, want := stub.Contains(s, sep), bytes.Contains(s, sep); got != want {
			t.Errorf("Contains(%q, %q) = %v, want %v", s, sep, got, want)
		}
		before, after, found := stub.Cut(s, sep)
		wantBefore, wantAfter, wantFound := bytes.Cut(s, sep)
		if found != wantFound {
			t.Errorf("Cut(%q, %q) found %v, want %v", s, sep, found, wantFound)
		}
		sameBytes(t, fmt.Sprintf("Cut(%q, %q) before", s, sep), before, wantBefore)
		sameBytes(t, fmt.Sprintf("Cut(%q, %q) after", s, sep), after, wantAfter)
	})
}
