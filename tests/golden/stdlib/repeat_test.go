package agreement

import (
	"bytes"
	"fmt"
	"math"
	"testing"

	stub "kelvatrix/stdlib/bytes"
)

// recovered is f's result, or the value it panicked with.
func recovered(f func() []byte) (result []byte, panicked interface{}) {
	defer func() { panicked = recover() }()
	return f(), nil
}

func TestRepeat(t *testing.T) {
	counts := []int{0, 1, 2, 3, 7, -1, math.MinInt, math.MaxInt/2 + 1, math.MaxInt}
	for _, b := range samples[:12] {
		for _, count := range counts {
			if len(b) == 1 && count > 1<<20 {
				continue // a real allocation of that size, not a check
			}
			got, gotPanic := recovered(func() []byte { return stub.Repeat(clone(b), count) })
			want, wantPanic := recovered(func() []byte { return bytes.Repeat(clone(b), count) })
			if fmt.Sprint(gotPanic) != fmt.Sprint(wantPanic) {
				t.Errorf("Repeat(%q, %d) panics with %v, want %v", b, count, gotPanic, wantPanic)
				continue
			}
			if (got == nil) != (want == nil) || !bytes.Equal(got, want) {
				t.Errorf("Repeat(%q, %d) = %q, want %q", b, count, got, want)
			}
		}
	}
}
