// Package bytes models the functions of the standard library's package bytes for
// the analysis: the same signatures and results, written as plain loops over the
// slices, with no assembly, no unsafe code and no imports.
package bytes

// smaller is the lesser of two lengths.
func smaller(a, b int) int {
	if a < b {
		return a
	}
	return b
}
