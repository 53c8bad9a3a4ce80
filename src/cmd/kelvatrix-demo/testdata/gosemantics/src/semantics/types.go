package semantics

import "errors"

// Point is a point of the plane.
type Point struct {
	X, Y int
}

// Manhattan is the distance from the origin.
func (p Point) Manhattan() int { return Abs(p.X) + Abs(p.Y) }

// Move shifts the point it points to.
func (p *Point) Move(dx int) {
	p.X += dx
}

// Origin tells the point at the origin.
func Origin(p Point) bool { return p.X == 0 && p.Y == 0 }

// XOf reads through a pointer, which panics on nil.
func XOf(p *Point) int { return p.X }

// Bag holds numbers.
type Bag struct {
	Items []int
}

// Second gives the second item, or -1.
func (b Bag) Second() int {
	if len(b.Items) < 2 {
		return -1
	}
	return b.Items[1]
}

// Twice doubles its argument, which is named like its package's path element.
func Twice(semantics int) int { return semantics * 2 }

// ErrNeg is an error whose value the translation does not know.
var ErrNeg error = errors.New("negative")

// Check fails for negative numbers with ErrNeg.
func Check(n int) (int, error) {
	if n < 0 {
		return 0, ErrNeg
	}
	return n * 2, nil
}

// Limit is a package variable.
var Limit int = 10

// Over compares with Limit.
func Over(x int) bool { return x > Limit }

// Must panics on negative numbers.
func Must(x int) int {
	if x < 0 {
		panic("negative")
	}
	return x
}

// Safe reports a failure as an error.
func Safe(x int) error {
	if x == 42 {
		return errors.New("forty-two")
	}
	return nil
}

// Truthy has a parameter named like a predeclared constant.
func Truthy(true int) int {
	if true == 7 {
		return 1
	}
	return 0
}
