package main

import (
	"go/ast"
	"go/token"
	"reflect"
)

// Field kinds of the node schema. The C++ model holds one definition per node
// kind with these kinds; both sides derive their walk from this table.
const (
	fieldNode     = "node"     // one child node (may be absent)
	fieldList     = "list"     // list of child nodes
	fieldPos      = "pos"      // file offset
	fieldToken    = "token"    // token text ("+", "var", "INT", ...)
	fieldString   = "string"   // identifier name
	fieldSource   = "source"   // bytes taken from the file (literal values, comment texts)
	fieldBool     = "bool"     // flag
	fieldInt      = "int"      // small number (channel direction)
	fieldComments = "comments" // reference to a comment group of the file
	fieldObject   = "object"   // the parser's file-local object of an identifier
)

type schemaField struct {
	Name  string `json:"name"`
	Kind  string `json:"kind"`
	index int
}

type schemaNode struct {
	Name     string        `json:"name"`
	Category string        `json:"category"` // expr, stmt, decl, spec or empty
	Fields   []schemaField `json:"fields"`
	typ      reflect.Type
}

// allNodes lists every node kind that go/parser produces, in the fixed order of
// the schema.
var allNodes = []ast.Node{
	&ast.Comment{}, &ast.CommentGroup{}, &ast.Field{}, &ast.FieldList{},
	&ast.BadExpr{}, &ast.Ident{}, &ast.Ellipsis{}, &ast.BasicLit{}, &ast.FuncLit{},
	&ast.CompositeLit{}, &ast.ParenExpr{}, &ast.SelectorExpr{}, &ast.IndexExpr{},
	&ast.IndexListExpr{}, &ast.SliceExpr{}, &ast.TypeAssertExpr{}, &ast.CallExpr{},
	&ast.StarExpr{}, &ast.UnaryExpr{}, &ast.BinaryExpr{}, &ast.KeyValueExpr{},
	&ast.ArrayType{}, &ast.StructType{}, &ast.FuncType{}, &ast.InterfaceType{},
	&ast.MapType{}, &ast.ChanType{},
	&ast.BadStmt{}, &ast.DeclStmt{}, &ast.EmptyStmt{}, &ast.LabeledStmt{},
	&ast.ExprStmt{}, &ast.SendStmt{}, &ast.IncDecStmt{}, &ast.AssignStmt{},
	&ast.GoStmt{}, &ast.DeferStmt{}, &ast.ReturnStmt{}, &ast.BranchStmt{},
	&ast.BlockStmt{}, &ast.IfStmt{}, &ast.CaseClause{}, &ast.SwitchStmt{},
	&ast.TypeSwitchStmt{}, &ast.CommClause{}, &ast.SelectStmt{}, &ast.ForStmt{},
	&ast.RangeStmt{},
	&ast.ImportSpec{}, &ast.ValueSpec{}, &ast.TypeSpec{},
	&ast.BadDecl{}, &ast.GenDecl{}, &ast.FuncDecl{}, &ast.File{},
}

var (
	schema       []*schemaNode
	schemaByType = map[reflect.Type]*schemaNode{}

	nodeType      = reflect.TypeOf((*ast.Node)(nil)).Elem()
	posType       = reflect.TypeOf(token.NoPos)
	tokenType     = reflect.TypeOf(token.ILLEGAL)
	chanDirType   = reflect.TypeOf(ast.SEND)
	commentsType  = reflect.TypeOf((*ast.CommentGroup)(nil))
	objectType    = reflect.TypeOf((*ast.Object)(nil))
	scopeType     = reflect.TypeOf((*ast.Scope)(nil))
	sourceStrings = map[string]bool{"BasicLit.Value": true, "Comment.Text": true}
	// Fields left out: derived lists of the file (imports are found in its
	// declarations, unresolved identifiers are those without object).
	skippedFields = map[string]bool{"File.Imports": true, "File.Unresolved": true}
	// The comment groups a file owns; Doc and Comment fields refer to them.
	ownedComments = map[string]bool{"File.Comments": true}
)

func init() {
	for _, n := range allNodes {
		t := reflect.TypeOf(n).Elem()
		sn := &schemaNode{Name: t.Name(), Category: category(n), typ: t}
		for i := 0; i < t.NumField(); i++ {
			f := t.Field(i)
			qualified := t.Name() + "." + f.Name
			if skippedFields[qualified] || f.Type == scopeType {
				continue
			}
			kind := fieldKind(qualified, f.Type)
			if kind == "" {
				panic("no schema kind for " + qualified)
			}
			sn.Fields = append(sn.Fields, schemaField{Name: f.Name, Kind: kind, index: i})
		}
		schema = append(schema, sn)
		schemaByType[t] = sn
	}
}

func fieldKind(qualified string, t reflect.Type) string {
	switch {
	case t == posType:
		return fieldPos
	case t == tokenType:
		return fieldToken
	case t == chanDirType:
		return fieldInt
	case t.Kind() == reflect.Bool:
		return fieldBool
	case t.Kind() == reflect.String:
		if sourceStrings[qualified] {
			return fieldSource
		}
		return fieldString
	case t == objectType:
		return fieldObject
	case t == commentsType && !ownedComments[qualified]:
		return fieldComments
	case t.Implements(nodeType):
		return fieldNode
	case t.Kind() == reflect.Slice && t.Elem().Implements(nodeType):
		return fieldList
	}
	return ""
}

func writeSchema(w *jsonWriter) {
	w.beginArray()
	for _, n := range schema {
		w.value(n)
	}
	w.endArray()
}

func category(n ast.Node) string {
	switch n.(type) {
	case ast.Expr:
		return "expr"
	case ast.Stmt:
		return "stmt"
	case ast.Decl:
		return "decl"
	case ast.Spec:
		return "spec"
	}
	return ""
}
