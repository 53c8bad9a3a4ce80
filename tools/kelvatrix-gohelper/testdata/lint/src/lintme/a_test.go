package lintme

import "testing"

func TestA(t *testing.T) { _ = A() }
