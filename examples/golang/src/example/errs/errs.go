// Package errs shows functions whose tests must follow Go closely: a function that
// returns a package-level error, two functions whose names differ only in case,
// and a guarded slice access.
package errs

import "errors"

// ErrNeg is returned for negative numbers.
var ErrNeg error = errors.New("negative")

// Check doubles n, or fails with ErrNeg for a negative n.
func Check(n int) (int, error) {
	if n < 0 {
		return 0, ErrNeg
	}
	return n * 2, nil
}

// Sum adds the bytes of s.
func Sum(s string) int {
	return sum(s, 0, len(s))
}

// sum adds the bytes of s from i up to j, within s.
func sum(s string, i, j int) int {
	if i < 0 {
		i = 0
	}
	total := 0
	for k := i; k < j && k < len(s); k++ {
		total += int(s[k])
	}
	return total
}

// SafeGet returns xs[i], or -1 when i is outside xs.
func SafeGet(xs []int, i int) int {
	if i < 0 || i >= len(xs) {
		return -1
	}
	return xs[i]
}
