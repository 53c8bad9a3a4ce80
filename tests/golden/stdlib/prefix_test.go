package agreement

import (
	"bytes"
	"fmt"
	"testing"

	stub "kelvatrix/stdlib/bytes"
)

func TestPrefixesAndSuffixes(t *testing.T) {
	eachPair(func(s, x []byte) {
		if got, want := stub.HasPrefix(s, x), bytes.HasPrefix(s, x); got != want {
			t.Errorf("HasPrefix(%q, %q) = %v, want %v", s, x, got, want)
		}
		if got, want := stub.HasSuffix(s, x), bytes.HasSuffix(s, x); got != want {
			t.Errorf("HasSuffix(%q, %q) = %v, want %v", s, x, got, want)
		}
		sameBytes(t, fmt.Sprintf("TrimPrefix(%q, %q)", s, x), stub.TrimPrefix(s, x), bytes.TrimPrefix(s, x))
		sameBytes(t, fmt.Sprintf("TrimSuffix(%q, %q)", s, x), stub.TrimSuffix(s, x), bytes.TrimSuffix(s, x))
	})
}
