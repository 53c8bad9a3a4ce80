package bytes

// HasPrefix reports whether s begins with prefix.
func HasPrefix(s, prefix []byte) bool {
	return len(s) >= len(prefix) && matchesAt(s, 0, prefix)
}

// HasSuffix reports whether s ends with suffix.
func HasSuffix(s, suffix []byte) bool {
	return len(s) >= len(suffix) && matchesAt(s, len(s)-len(suffix), suffix)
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
