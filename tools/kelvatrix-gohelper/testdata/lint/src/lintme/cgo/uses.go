package cgo

// Size reads a C value through a Go function of the cgo file.
func Size(n uint64) uint64 { return uint64(*_C_size(nil)) + n }
