// Package lintmod imports its own packages by the module path.
package lintmod

import (
	"example.com/lintmod/sub"
	"vendored.org/v"
)

// Sum adds what the imported packages give.
func Sum() int { return sub.One + v.Two }
