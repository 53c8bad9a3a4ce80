package main

import (
	"go/ast"
	"go/token"
	"reflect"
	"sync/atomic"
)

// spanSteps counts the calls of Pos and End of every spans, so that a test can
// show that they grow with the tree and not with its square. Each spans counts
// its own and adds them when its file is written: files are written side by
// side, and an atomic add per call had every core contend for one cache line.
var spanSteps atomic.Int64

// spans gives Pos and End of every node of a tree at linear cost. go/ast derives
// many of them from one child's, again and again down the chain, so asking each
// node of 50,000 nested slice types costs quadratic time; here each result is
// kept once computed. Where go/ast's method reads no child, it is called itself.
type spans struct {
	pos, end map[ast.Node]token.Pos
	steps    int64
}

func newSpans() *spans {
	return &spans{pos: map[ast.Node]token.Pos{}, end: map[ast.Node]token.Pos{}}
}

func (s *spans) Pos(n ast.Node) token.Pos {
	s.steps++
	c := posChild(n)
	if c == nil {
		return n.Pos()
	}
	if p, ok := s.pos[n]; ok {
		return p
	}
	p := s.Pos(c)
	s.pos[n] = p
	return p
}

func (s *spans) End(n ast.Node) token.Pos {
	s.steps++
	c := endChild(n)
	if c == nil {
		return n.End()
	}
	if p, ok := s.end[n]; ok {
		return p
	}
	p := s.End(c)
	s.end[n] = p
	return p
}

// present turns absent children (nil, or a nil pointer in an interface) into nil.
func present(n ast.Node) ast.Node {
	if n == nil {
		return nil
	}
	if v := reflect.ValueOf(n); v.Kind() == reflect.Pointer && v.IsNil() {
		return nil
	}
	return n
}

// posChild is the child whose Pos is the node's Pos in go/ast, nil where the
// node's own method reads none.
func posChild(n ast.Node) ast.Node {
	var c ast.Node
	switch x := n.(type) {
	case *ast.FuncLit:
		c = x.Type
	case *ast.CompositeLit:
		if x.Type != nil {
			c = x.Type
		}
	case *ast.SelectorExpr:
		c = x.X
	case *ast.IndexExpr:
		c = x.X
	case *ast.IndexListExpr:
		c = x.X
	case *ast.SliceExpr:
		c = x.X
	case *ast.TypeAssertExpr:
		c = x.X
	case *ast.CallExpr:
		c = x.Fun
	case *ast.BinaryExpr:
		c = x.X
	case *ast.KeyValueExpr:
		c = x.Key
	case *ast.FuncType:
		if !x.Func.IsValid() && x.Params != nil {
			c = x.Params
		}
	case *ast.Field:
		if len(x.Names) == 0 && x.Type != nil {
			c = x.Type
		}
	case *ast.FieldList:
		if !x.Opening.IsValid() && len(x.List) > 0 {
			c = x.List[0]
		}
	case *ast.DeclStmt:
		c = x.Decl
	case *ast.ExprStmt:
		c = x.X
	case *ast.SendStmt:
		c = x.Chan
	case *ast.IncDecStmt:
		c = x.X
	case *ast.AssignStmt:
		if len(x.Lhs) > 0 {
			c = x.Lhs[0]
		}
	case *ast.FuncDecl:
		c = x.Type
	}
	return present(c)
}

// endChild is the child whose End is the node's End in go/ast, nil where the
// node's own method reads none.
func endChild(n ast.Node) ast.Node {
	var c ast.Node
	switch x := n.(type) {
	case *ast.Ellipsis:
		if x.Elt != nil {
			c = x.Elt
		}
	case *ast.FuncLit:
		c = x.Body
	case *ast.SelectorExpr:
		c = x.Sel
	case *ast.StarExpr:
		c = x.X
	case *ast.UnaryExpr:
		c = x.X
	case *ast.BinaryExpr:
		c = x.Y
	case *ast.KeyValueExpr:
		c = x.Value
	case *ast.ArrayType:
		c = x.Elt
	case *ast.StructType:
		c = x.Fields
	case *ast.FuncType:
		if x.Results != nil {
			c = x.Results
		} else {
			c = x.Params
		}
	case *ast.InterfaceType:
		c = x.Methods
	case *ast.MapType:
		c = x.Value
	case *ast.ChanType:
		c = x.Value
	case *ast.Field:
		switch {
		case x.Tag != nil:
			c = x.Tag
		case x.Type != nil:
			c = x.Type
		}
	case *ast.FieldList:
		if !x.Closing.IsValid() && len(x.List) > 0 {
			c = x.List[len(x.List)-1]
		}
	case *ast.DeclStmt:
		c = x.Decl
	case *ast.LabeledStmt:
		c = x.Stmt
	case *ast.ExprStmt:
		c = x.X
	case *ast.SendStmt:
		c = x.Value
	case *ast.AssignStmt:
		if len(x.Rhs) > 0 {
			c = x.Rhs[len(x.Rhs)-1]
		}
	case *ast.GoStmt:
		c = x.Call
	case *ast.DeferStmt:
		c = x.Call
	case *ast.ReturnStmt:
		if len(x.Results) > 0 {
			c = x.Results[len(x.Results)-1]
		}
	case *ast.BlockStmt:
		if !x.Rbrace.IsValid() && len(x.List) > 0 {
			c = x.List[len(x.List)-1]
		}
	case *ast.IfStmt:
		if x.Else != nil {
			c = x.Else
		} else {
			c = x.Body
		}
	case *ast.CaseClause:
		if len(x.Body) > 0 {
			c = x.Body[len(x.Body)-1]
		}
	case *ast.CommClause:
		if len(x.Body) > 0 {
			c = x.Body[len(x.Body)-1]
		}
	case *ast.SwitchStmt:
		c = x.Body
	case *ast.TypeSwitchStmt:
		c = x.Body
	case *ast.SelectStmt:
		c = x.Body
	case *ast.ForStmt:
		c = x.Body
	case *ast.RangeStmt:
		c = x.Body
	case *ast.ValueSpec:
		switch {
		case len(x.Values) > 0:
			c = x.Values[len(x.Values)-1]
		case x.Type != nil:
			c = x.Type
		}
	case *ast.TypeSpec:
		c = x.Type
	case *ast.GenDecl:
		if !x.Rparen.IsValid() && len(x.Specs) > 0 {
			c = x.Specs[0]
		}
	case *ast.FuncDecl:
		if x.Body != nil {
			c = x.Body
		} else {
			c = x.Type
		}
	case *ast.File:
		if len(x.Decls) > 0 {
			c = x.Decls[len(x.Decls)-1]
		}
	}
	return present(c)
}
