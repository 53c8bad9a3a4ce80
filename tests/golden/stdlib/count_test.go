package agreement

import (
	"bytes"
	"testing"

	stub "kelvatrix/stdlib/bytes"
)

func TestCount(t *testing.T) {
	eachPair(func(s, sep []byte) {
		if got, want := stub.Count(s, sep), bytes.Count(s, sep); got != want {
			t.Errorf("Count(%q, %q) = %v, want %v", s, sep, got, want)
		}
	})
}

// An empty separator counts runes, so every lead byte meets every second byte and
// the edges of the continuation range in the third and fourth place.
func TestCountRunesOfEveryShortEncoding(t *testing.T) {
	edges := []byte{0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0}
	s := make([]byte, 4)
	for lead := 0; lead < 256; lead++ {
		for second := 0; second < 256; second++ {
			s[0], s[1] = byte(lead), byte(second)
			for n := 1; n <= 2; n++ {
				if got, want := stub.Count(s[:n], nil), bytes.Count(s[:n], nil); got != want {
					t.Fatalf("Count(%q, nil) = %v, want %v", s[:n], got, want)
				}
			}
			for _, third := range edges {
				for _, fourth := range edges {
					s[2], s[3] = third, fourth
					for n := 3; n <= 4; n++ {
						if got, want := stub.Count(s[:n], nil), bytes.Count(s[:n], nil); got != want {
							t.Fatalf("Count(%q, nil) = %v, want %v", s[:n], got, want)
						}
					}
				}
			}
		}
	}
}
