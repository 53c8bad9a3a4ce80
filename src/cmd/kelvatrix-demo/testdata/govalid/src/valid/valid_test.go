package valid

import gotesting "testing"

func TestOwn(t *gotesting.T) {
	if !Pos(1) || Sign(-4) != -1 || testing != 3 {
		t.Fatal("own test failed")
	}
}
