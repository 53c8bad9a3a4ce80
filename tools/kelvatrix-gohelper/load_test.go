package main

import (
	"go/build"
	"testing"
)

// Function bodies are type-checked in the requested packages, also when they are
// the standard library's, and in every package outside GOROOT.
func TestChecksBodiesOutsideTheStandardLibrary(t *testing.T) {
	// As the helper runs: in module mode the build context would ask the go
	// command, which fills the GOPATH's module cache.
	t.Setenv("GO111MODULE", "off")
	ctxt := build.Default
	ctxt.GOPATH = gopath(t)
	ctxt.GOROOT = goroot("")
	checks := checksBodies(&ctxt, []packageSpec{{Path: "fmt"}})
	for path, want := range map[string]bool{
		"fmt":            true, // requested
		"strings":        false,
		"internal/abi":   false,
		"hello":          true, // in the GOPATH
		"no/such/import": true,
	} {
		if got := checks(path); got != want {
			t.Errorf("checks bodies of %q: %v, want %v", path, got, want)
		}
	}
}
