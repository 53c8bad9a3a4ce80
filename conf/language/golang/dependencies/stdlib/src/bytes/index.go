package bytes

// IndexByte is the index of the first c in b, or -1.
func IndexByte(b []byte, c byte) int {
	for i := 0; i < len(b); i++ {
		if b[i] == c {
			return i
		}
	}
	return -1
}

// LastIndexByte is the index of the last c in s, or -1.
func LastIndexByte(s []byte, c byte) int {
	for i := len(s) - 1; i >= 0; i-- {
		if s[i] == c {
			return i
		}
	}
	return -1
}

// Index is the index of the first sep in s, or -1; an empty sep is found at 0.
func Index(s, sep []byte) int {
	for i := 0; i+len(sep) <= len(s); i++ {
		if matchesAt(s, i, sep) {
			return i
		}
	}
	return -1
}

// LastIndex is the index of the last sep in s, or -1; an empty sep is found at
// len(s).
func LastIndex(s, sep []byte) int {
	for i := len(s) - len(sep); i >= 0; i-- {
		if matchesAt(s, i, sep) {
			return i
		}
	}
	return -1
}

// Contains reports whether subslice is within b.
func Contains(b, subslice []byte) bool {
	return Index(b, subslice) != -1
}

// Cut splits s around the first sep: copies of the text before and after it and
// whether it was found; without sep it is s, nil and false.
func Cut(s, sep []byte) (before, after []byte, found bool) {
	i := Index(s, sep)
	if i < 0 {
		return s, nil, false
	}
	return part(s, 0, i), part(s, i+len(sep), len(s)), true
}
