package a_test

import (
	"testing"

	"fix/a"
)

func TestExported(t *testing.T) {
	if a.Exported() != 2 {
		t.Fail()
	}
}
