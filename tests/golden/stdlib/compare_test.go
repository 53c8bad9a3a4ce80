package agreement

import (
	"bytes"
	"testing"

	stub "kelvatrix/stdlib/bytes"
)

func TestEqualAndCompare(t *testing.T) {
	eachPair(func(a, b []byte) {
		if got, want := stub.Equal(a, b), bytes.Equal(a, b); got != want {
			t.Errorf("Equal(%q, %q) = %v, want %v", a, b, got, want)
		}
		if got, want := stub.Compare(a, b), bytes.Compare(a, b); got != want {
			t.Errorf("Compare(%q, %q) = %v, want %v", a, b, got, want)
		}
	})
}
