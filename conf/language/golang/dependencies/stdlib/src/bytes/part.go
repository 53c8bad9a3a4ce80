package bytes

// part is a copy of s[from:to], nil when s is nil. The analysis slices only
// strings (it models no backing arrays shared between slices), so the stubs return
// copies where bytes returns sub-slices: the same bytes, but not sharing memory or
// capacity with s.
func part(s []byte, from, to int) []byte {
	if s == nil {
		return nil
	}
	out := make([]byte, to-from)
	for i := 0; i < len(out); i++ {
		out[i] = s[from+i]
	}
	return out
}
