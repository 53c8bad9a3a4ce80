package cgo

// #include <stdlib.h>
import "C"

// Free frees nothing.
func Free() { C.free(nil) }
