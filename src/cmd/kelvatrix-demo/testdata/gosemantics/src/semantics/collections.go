package semantics

// Sum adds the bytes of s: it shares the name of sum but not its test.
func Sum(s string) int {
	total := 0
	for i := 0; i < len(s); i++ {
		total += int(s[i])
	}
	return total
}

func sum(s string, i, j int) int { return len(s) + i + j }

// SafeGet gives xs[i] or -1.
func SafeGet(xs []int, i int) int {
	if i < 0 || i >= len(xs) {
		return -1
	}
	return xs[i]
}

// At indexes a slice, which panics on a nil or short one.
func At(xs []int, i int) int { return xs[i] }

// LastUint gives the last element, or 0.
func LastUint(xs []uint) uint {
	if len(xs) == 0 {
		return 0
	}
	return xs[len(xs)-1]
}

// Total adds the elements of xs.
func Total(xs []int64) int64 {
	var t int64
	for _, x := range xs {
		t += x
	}
	return t
}

// Put writes into m, which panics on a nil map.
func Put(m map[string]int, k string) int {
	m[k] = 1
	return len(m)
}

// Get reads m: a nil map reads as empty.
func Get(m map[string]int, k string) int { return m[k] }

// Has tells whether m holds k.
func Has(m map[string]bool, k string) bool {
	_, ok := m[k]
	return ok
}

// Appended appends one element.
func Appended(xs []int, x int) int { return len(append(xs, x)) }
