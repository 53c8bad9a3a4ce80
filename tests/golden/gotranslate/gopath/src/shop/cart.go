package shop

type Item struct {
	Name  string
	Price int
}

type Base struct {
	ID int
}

type Cart struct {
	Base
	Items  []Item
	Counts map[string]int
}

func (c *Cart) Add(it Item) {
	items := c.Items
	c.Items = append(items, it)
}

func (c Cart) Total() int {
	t := 0
	items := c.Items
	for _, it := range items {
		t += it.Price
	}
	return t
}

func CountAll(counts map[string]int) int {
	n := 0
	for k, v := range counts {
		if k != "" {
			n += v
		}
	}
	return n
}

func Sum(xs ...int) int {
	s := 0
	for i := 0; i < len(xs); i++ {
		s += xs[i]
	}
	return s
}

func Prices() int {
	return Sum(1, 2, 3) + Sum()
}

func Identify(c Cart) int {
	return c.ID
}

func Fill() int {
	var c Cart
	c.Add(Item{Name: "a", Price: 2})
	return c.Total()
}
