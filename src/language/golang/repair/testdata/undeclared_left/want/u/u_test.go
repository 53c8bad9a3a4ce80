package u

import "testing"

func TestLeft(t *testing.T) {
	var y int
	x, y = 1, 2
	z += 1
	_, _ = x, y
}
