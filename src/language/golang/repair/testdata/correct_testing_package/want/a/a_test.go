package a

import (
	"testing"
)

func TestCompute(t *testing.T) {
	if compute() != 1 || Exported() != 2 {
		t.Fail()
	}
}
