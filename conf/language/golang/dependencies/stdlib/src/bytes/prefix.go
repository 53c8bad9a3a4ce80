package bytes

// HasPrefix reports whether s begins with prefix.
func HasPrefix(s, prefix []byte) bool {
	if len(s) < len(prefix) {
		return false
	}
	for i := 0; i < len(prefix); i++ {
		if s[i] != prefix[i] {
			return false
		}
	}
	return true
}

// HasSuffix reports whether s ends with suffix.
func HasSuffix(s, suffix []byte) bool {
	start := len(s) - len(suffix)
	if start < 0 {
		return false
	}
	for i := 0; i < len(suffix); i++ {
		if s[start+i] != suffix[i] {
			return false
		}
	}
	return true
}

// TrimPrefix is s without a leading prefix (a copy); s itself when it has none.
func TrimPrefix(s, prefix []byte) []byte {
	if HasPrefix(s, prefix) {
		return part(s, len(prefix), len(s))
	}
	return s
}

// TrimSuffix is s without a trailing suffix (a copy); s itself when it has none.
func TrimSuffix(s, suffix []byte) []byte {
	if HasSuffix(s, suffix) {
		return part(s, 0, len(s)-len(suffix))
	}
	return s
}
