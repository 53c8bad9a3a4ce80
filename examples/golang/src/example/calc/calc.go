package calc

// Add returns the sum of its arguments.
func Add(a, b int) int {
	return a + b
}

// Clamp limits x to the range from lo to hi.
func Clamp(x, lo, hi int) int {
	if x < lo {
		return lo
	}
	if x > hi {
		return hi
	}
	return x
}
