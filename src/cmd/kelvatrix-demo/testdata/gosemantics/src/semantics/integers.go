// Package semantics holds small functions whose generated tests must assert what Go
// really does: integer edge cases, shifts, strings and runes, slices, maps, structs,
// methods, globals and errors.
package semantics

// Abs returns the magnitude of x; the minimum stays negative in Go.
func Abs(x int) int {
	if x < 0 {
		return -x
	}
	return x
}

// Div divides with Go's truncation toward zero.
func Div(a, b int32) int32 { return a / b }

// Rem keeps the sign of the dividend.
func Rem(a, b int) int { return a % b }

// AddInt8 wraps around on overflow.
func AddInt8(a, b int8) int8 { return a + b }

// MulUint16 wraps around on overflow.
func MulUint16(a, b uint16) uint16 { return a * b }

// Narrow converts with truncation.
func Narrow(x int64) int8 { return int8(x) }

// Widen converts a byte without sign extension.
func Widen(b byte) int { return int(b) }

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

// Sign tells the sign of x.
func Sign(x int64) int {
	switch {
	case x > 0:
		return 1
	case x < 0:
		return -1
	default:
		return 0
	}
}
