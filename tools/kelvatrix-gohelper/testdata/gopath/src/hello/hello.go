package hello

import (
	"fmt"

	"shapes"
)

// Greet says hello to a shape.
func Greet(s *shapes.Square, names ...string) string {
	var b fmt.Stringer = s
	return fmt.Sprintf("hello %v %d", b, len(names)) + s.Name()
}

func Sum[T int | float64](xs []T) T {
	var t T
	for _, x := range xs {
		t += x
	}
	return t
}

var total = Sum([]int{1, 2})
