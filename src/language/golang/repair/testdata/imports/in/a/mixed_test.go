package a

import (
	"os"
	"strings"
	"testing"
)

func TestMixed(t *testing.T) {
	if strings.Repeat("a", Add(1, 1)) != "aa" {
		t.Fail()
	}
}
