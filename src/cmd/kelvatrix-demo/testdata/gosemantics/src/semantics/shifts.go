package semantics

// Shl shifts by a signed count, which panics when negative.
func Shl(x int, n int) int { return x << n }

// Shr shifts an unsigned byte by a signed count.
func Shr(x uint8, n int8) uint8 { return x >> n }

// ShlUnsigned shifts by an unsigned count: a count of the width or more gives 0.
func ShlUnsigned(x int32, n uint) int32 { return x << n }

// SarNegative shifts a negative value arithmetically.
func SarNegative(x int16, n uint8) int16 { return x >> n }

// Above compares with a shift of constants.
func Above(n int) bool { return n > 1<<3 }

// Bit reports whether bit i of x is set.
func Bit(x uint64, i uint) bool { return x&(1<<i) != 0 }
