// Package callsbytes calls the standard library's package bytes, whose functions
// the analysis knows only from the shipped standard-library cache.
package callsbytes

import "bytes"

// Same reports whether two keys are equal.
func Same(a, b []byte) bool {
	return bytes.Equal(a, b)
}

// StartsWith reports whether s begins with prefix.
func StartsWith(s, prefix []byte) bool {
	return bytes.HasPrefix(s, prefix)
}

// Find is the position of sep in s, or -1.
func Find(s, sep []byte) int {
	return bytes.Index(s, sep)
}

// Halve calls nothing of bytes.
func Halve(x int) int {
	if x < 0 {
		return -x / 2
	}
	return x / 2
}
