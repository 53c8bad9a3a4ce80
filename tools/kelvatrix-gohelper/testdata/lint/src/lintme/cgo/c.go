package cgo

// #include <stdlib.h>
import "C"

// Free frees nothing.
func Free() { C.free(nil) }

func _C_size(n *C.size_t) *C.size_t { return n }
