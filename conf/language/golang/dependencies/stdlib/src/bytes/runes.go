package bytes

// runeCount is the number of UTF-8 runes in p, each byte that starts no valid
// encoding counting as one rune of its own.
func runeCount(p []byte) int {
	n := 0
	for i := 0; i < len(p); i += runeLength(p, i) {
		n++
	}
	return n
}

// runeLength is the length of the valid encoding that starts at p[i], or 1. The
// range allowed for the second byte depends on the first, which refuses overlong
// forms, surrogates and values above U+10FFFF.
func runeLength(p []byte, i int) int {
	c := p[i]
	if c < 0x80 {
		return 1
	}
	if c >= 0xC2 && c <= 0xDF {
		return encodedLength(p, i, 2, 0x80, 0xBF)
	}
	if c == 0xE0 {
		return encodedLength(p, i, 3, 0xA0, 0xBF)
	}
	if c == 0xED {
		return encodedLength(p, i, 3, 0x80, 0x9F)
	}
	if c >= 0xE1 && c <= 0xEF {
		return encodedLength(p, i, 3, 0x80, 0xBF)
	}
	if c == 0xF0 {
		return encodedLength(p, i, 4, 0x90, 0xBF)
	}
	if c >= 0xF1 && c <= 0xF3 {
		return encodedLength(p, i, 4, 0x80, 0xBF)
	}
	if c == 0xF4 {
		return encodedLength(p, i, 4, 0x80, 0x8F)
	}
	return 1
}

// encodedLength is size when p[i+1] lies in lo..hi and the bytes after it up to
// size are continuation bytes, else 1.
func encodedLength(p []byte, i, size int, lo, hi byte) int {
	if len(p)-i < size || p[i+1] < lo || p[i+1] > hi {
		return 1
	}
	for k := 2; k < size; k++ {
		if p[i+k] < 0x80 || p[i+k] > 0xBF {
			return 1
		}
	}
	return size
}
