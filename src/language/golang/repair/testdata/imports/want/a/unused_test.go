package a

import "testing"

func TestUnused(t *testing.T) {
	if Add(0, 0) != 0 {
		t.Fail()
	}
}
