package bytes

// Count is the number of non-overlapping sep in s; an empty sep counts once more
// than the runes of s.
func Count(s, sep []byte) int {
	if len(sep) == 0 {
		return runeCount(s) + 1
	}
	n := 0
	i := 0
	for i+len(sep) <= len(s) {
		if matchesAt(s, i, sep) {
			n++
			i += len(sep)
		} else {
			i++
		}
	}
	return n
}
