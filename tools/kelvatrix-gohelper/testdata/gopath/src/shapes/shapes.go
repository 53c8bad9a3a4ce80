package shapes

import "strconv"

type Base struct{ ID int }

func (b Base) Name() string { return strconv.Itoa(b.ID) }

type Square struct {
	Base
	Side float64
}

func (s *Square) String() string { return "square" }

const Unit = 1 << 3
