package main

import "encoding/json"

type Color int32

type Leaf struct {
	Name  string `json:"name"`
	Count int    `json:"count,omitempty"`
}

type Tree struct {
	Label    string         `json:"label"`
	Children []Tree         `json:"children,omitempty"`
	Leaves   []Leaf         `json:"leaves"`
	Scores   map[string]int `json:"scores"`
	ByNumber map[int]string `json:"byNumber,omitempty"`
	Ref      *Leaf          `json:"ref"`
	Extra    interface{}    `json:"extra"`
	Hue      Color
	Byte     uint8
	Wide     int64
	Ratio    float32
	Value    float64
	Flag     bool
	Pair     [2]int16
}

type Omit struct {
	S string         `json:",omitempty"`
	I int            `json:"i,omitempty"`
	U uint8          `json:"u,omitempty"`
	F float64        `json:"f,omitempty"`
	B bool           `json:"b,omitempty"`
	P *int           `json:"p,omitempty"`
	L []int          `json:"l,omitempty"`
	M map[string]int `json:"m,omitempty"`
	X interface{}    `json:"x,omitempty"`
	T Leaf           `json:"t,omitempty"`
}

type Base struct {
	ID   int    `json:"id"`
	Note string `json:"note,omitempty"`
	Same string
}

type Other struct {
	Same  string
	Extra int
}

type Tagged struct {
	Same string `json:"Same"`
}

type Derived struct {
	Base
	*Other
	Own string `json:"own"`
}

type Dominant struct {
	Base
	Tagged
	ID string `json:"id"`
}

type Bytes struct {
	Raw  []byte `json:"raw"`
	Keep []byte `json:"keep,omitempty"`
}

type Keys struct {
	Ints   map[int]bool     `json:"ints"`
	Uints  map[uint8]int    `json:"uints"`
	Weird  map[string]int   `json:"<weird&key>"`
	Nested map[string][]int `json:"nested"`
}

func records() {
	seven := 7
	zero := 0
	cases := []struct {
		name  string
		value interface{}
	}{
		{"tree-zero", Tree{}},
		{"tree-full", Tree{
			Label:    "root \xff <&> \u2028",
			Children: []Tree{{Label: "child", Leaves: []Leaf{}}},
			Leaves:   []Leaf{{"a", 1}, {"b", 0}},
			Scores:   map[string]int{"z": -1, "a": 1},
			ByNumber: map[int]string{-5: "minus", 10: "ten"},
			Ref:      &Leaf{"ref", 7},
			Extra:    Leaf{"extra", 2},
			Hue:      1,
			Byte:     255,
			Wide:     -9223372036854775808,
			Ratio:    0.1,
			Value:    -1e-300,
			Flag:     true,
			Pair:     [2]int16{-1, 1},
		}},
		{"tree-generic", Tree{Extra: map[string]interface{}{"k": []interface{}{1.5, "s", nil, true, map[string]interface{}{}}}}},
		{"omit-zero", Omit{}},
		{"omit-empty-collections", Omit{L: []int{}, M: map[string]int{}}},
		{"omit-full", Omit{S: "s", I: -1, U: 1, F: 0.5, B: true, P: &zero, L: []int{1}, M: map[string]int{"a": 1}, X: 0, T: Leaf{Name: "t"}}},
		{"omit-pointer", Omit{P: &seven}},
		{"derived-nil", Derived{Base: Base{ID: 1, Same: "base"}, Own: "own"}},
		{"derived-full", Derived{Base: Base{ID: 2, Note: "n"}, Other: &Other{Same: "other", Extra: 3}, Own: "own"}},
		{"dominant", Dominant{Base: Base{ID: 1, Same: "base"}, Tagged: Tagged{Same: "tagged"}, ID: "outer"}},
		{"bytes-nil", Bytes{}},
		{"bytes-full", Bytes{Raw: []byte("hello, world\x00\xff"), Keep: []byte{1}}},
		{"bytes-empty", Bytes{Raw: []byte{}, Keep: []byte{}}},
		{"keys", Keys{Ints: map[int]bool{10: true, 9: false, -1: true}, Uints: map[uint8]int{255: 1, 0: 2},
			Weird: map[string]int{"b<": 1, "a&": 2, "\u2028": 3}, Nested: map[string][]int{"x": nil, "y": {}}}},
		{"leaves", []Leaf{{"x", 1}, {}}},
		{"nil-leaves", []Leaf(nil)},
		{"map-of-trees", map[string]Tree{"t": {Label: "in a map"}}},
	}
	for _, c := range cases {
		b, err := json.Marshal(c.value)
		emit("record", []byte(c.name), b, err)
		b, err = json.MarshalIndent(c.value, ">", "\t")
		emit("record-indent", []byte(c.name), b, err)
		b, err = json.MarshalIndent(c.value, "", "  ")
		emit("record-indent2", []byte(c.name), b, err)
	}
}
