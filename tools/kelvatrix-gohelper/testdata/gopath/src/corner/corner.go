package corner

// Bytes holds a byte that is not UTF-8.
const Bytes = "aÿþb"

const Raw = `one
two`

/* block
 comment */
//line renamed.go:100:5
var X = 1

//line :7
var Y = Bytes
