package lintme

// A is documented.
func A() int { return 1 }
