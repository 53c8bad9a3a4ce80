package k

import (
	"testing"
)

import "os"

func TestUnknown(t *testing.T) {
	foo.Bar(t)
}
