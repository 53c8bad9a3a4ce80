package bytes

// Repeat is count copies of b; a negative count or one whose length overflows
// panics.
func Repeat(b []byte, count int) []byte {
	if count == 0 {
		return make([]byte, 0)
	}
	if count < 0 {
		panic("bytes: negative Repeat count")
	}
	if len(b)*count/count != len(b) {
		panic("bytes: Repeat output length overflow")
	}
	out := make([]byte, len(b)*count)
	for i := 0; i < len(out); i++ {
		out[i] = b[i%len(b)]
	}
	return out
}
