// Package valid holds valid Go that the program once refused, reported falsely, or
// wrote tests for that did not compile.
package valid

// Forever ends only by its return: a for without condition is a terminating
// statement.
func Forever(x int8) int8 {
	for {
		if x >= 10 {
			return x
		}
		x++
	}
}

// B compares with a shift of constants, which is an int here.
func B(n int) bool { return n > 1<<3 }

// F has a parameter named true.
func F(true int) int {
	if true == 7 {
		return 1
	}
	return 0
}

// G has parameters named nil, len and string.
func G(nil, len int, string string) int {
	if string == "x" {
		return nil + len
	}
	return 0
}

// L compares with a string of 300 bytes, longer than the solver's string bound.
func L(s string) int {
	if s == "012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789" {
		return 1
	}
	return 0
}

// Must panics on negative numbers.
func Must(x int) int {
	if x < 0 {
		panic("negative")
	}
	return x
}

// Sign is a switch whose every clause returns.
func Sign(x int) int {
	switch {
	case x > 0:
		return 1
	case x < 0:
		return -1
	default:
		return 0
	}
}

func assert(b bool) bool { return !b }

var testing = 3

// Pos uses the package's own assert and testing.
func Pos(x int) bool { return assert(x <= 0) }
