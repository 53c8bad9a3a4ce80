package semantics

// CountRunes counts the runes of s.
func CountRunes(s string) int {
	n := 0
	for range s {
		n++
	}
	return n
}

// Length is the length of s in bytes.
func Length(s string) int { return len(s) }

// FirstByte gives the first byte of s, or 0.
func FirstByte(s string) byte {
	if len(s) == 0 {
		return 0
	}
	return s[0]
}

// ByteAt gives the byte at i, which panics outside s.
func ByteAt(s string, i int) byte { return s[i] }

// Greet joins a greeting.
func Greet(name string) string {
	if name == "" {
		return "hello"
	}
	return "hello, " + name
}

// RuneText gives the UTF-8 text of a rune.
func RuneText(r rune) string { return string(r) }

// ByteText gives the UTF-8 text of a byte as a code point.
func ByteText(b byte) string { return string(b) }

// IsLong tells a string of more than 300 bytes.
func IsLong(s string) bool { return len(s) > 300 }

// Prefix tells whether s starts with "go".
func Prefix(s string) bool { return len(s) >= 2 && s[:2] == "go" }
