package bytes

// Equal reports whether a and b hold the same bytes; nil equals empty.
func Equal(a, b []byte) bool {
	return len(a) == len(b) && matchesAt(a, 0, b)
}

// Compare orders a and b lexicographically: -1, 0 or 1.
func Compare(a, b []byte) int {
	n := smaller(len(a), len(b))
	for i := 0; i < n; i++ {
		if a[i] < b[i] {
			return -1
		}
		if a[i] > b[i] {
			return 1
		}
	}
	if len(a) < len(b) {
		return -1
	}
	if len(a) > len(b) {
		return 1
	}
	return 0
}

// matchesAt reports whether sep occurs in s at i; s must reach i+len(sep).
func matchesAt(s []byte, i int, sep []byte) bool {
	for k := 0; k < len(sep); k++ {
		if s[i+k] != sep[k] {
			return false
		}
	}
	return true
}
