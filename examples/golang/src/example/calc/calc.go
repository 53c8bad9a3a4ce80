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

// Sum adds the elements of xs.
func Sum(xs []int) int {
	total := 0
	for _, x := range xs {
		total += x
	}
	return total
}

// IndexOf returns the index of the first v in xs, or -1.
func IndexOf(xs []int, v int) int {
	for i := 0; i < len(xs); i++ {
		if xs[i] == v {
			return i
		}
	}
	return -1
}

// Lookup returns the value of k in m and whether m holds k.
func Lookup(m map[string]int, k string) (int, bool) {
	v, ok := m[k]
	return v, ok
}
