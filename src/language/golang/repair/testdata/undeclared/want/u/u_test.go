package u

import "testing"

func f() (int, error) { return 1, nil }

func TestF(t *testing.T) {
	x, err := f()
	if x != 1 || err != nil {
		t.Fail()
	}
	_ = 1
}
