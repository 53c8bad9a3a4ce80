package lintme_test

import (
	"testing"

	"lintme"
)

func TestX(t *testing.T) { _ = lintme.A() }
