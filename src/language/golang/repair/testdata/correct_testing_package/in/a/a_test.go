package a_test

import (
	"testing"

	"fix/a"
)

func TestCompute(t *testing.T) {
	if a.compute() != 1 || a.Exported() != 2 {
		t.Fail()
	}
}
