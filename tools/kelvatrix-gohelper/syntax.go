package main

import (
	"go/ast"
	"go/constant"
	"go/token"
	"go/types"
	"reflect"
)

// fileEncoder writes one parsed file: its line table, line directives, the
// syntax tree and, after type checking, the type side tables of its nodes.
type fileEncoder struct {
	w        *jsonWriter
	tf       *token.File
	comments map[*ast.CommentGroup]int
	objects  map[*ast.Object]int
	objList  []*ast.Object
	info     *types.Info // nil after parsing alone
	tables   *typeTables // nil after parsing alone
	spans    *spans
	// refs, when not nil, takes the ids of types and objects in place of the
	// buffer: they are written when the file joins the answer (encodeFiles)
	refs *[]idRef
}

// encodeFile writes the file's record; extra, when given, adds members to it.
// tf is the file's token.File when the caller knows it, else it is found from
// the positions of the tree.
func encodeFile(w *jsonWriter, fset *token.FileSet, tf *token.File, f *ast.File, info *types.Info, tables *typeTables, extra func()) {
	newFileEncoder(w, tf, info, tables).encode(fset, f, extra)
}

// encodeFileWith writes the file's record with its type and object ids left out,
// into refs.
func encodeFileWith(w *jsonWriter, fset *token.FileSet, f *ast.File, info *types.Info, tables *typeTables, refs *[]idRef) {
	e := newFileEncoder(w, nil, info, tables)
	e.refs = refs
	e.encode(fset, f, nil)
}

func newFileEncoder(w *jsonWriter, tf *token.File, info *types.Info, tables *typeTables) *fileEncoder {
	return &fileEncoder{w: w, comments: map[*ast.CommentGroup]int{}, objects: map[*ast.Object]int{},
		info: info, tables: tables, tf: tf, spans: newSpans()}
}

func (e *fileEncoder) encode(fset *token.FileSet, f *ast.File, extra func()) {
	w := e.w
	if e.tf == nil {
		e.tf = tokenFileOf(fset, f)
	}
	for i, g := range f.Comments {
		e.comments[g] = i
	}
	w.beginObject()
	// The tree first: the caller reads a streamed file line's tree in one pass
	// when the line begins with it.
	w.key("root")
	e.node(reflect.ValueOf(f))
	if e.tf != nil {
		w.key("name")
		w.string(e.tf.Name())
		w.key("size")
		w.int(e.tf.Size())
		w.key("lines")
		w.beginArray()
		for _, l := range e.tf.Lines() {
			w.int(l)
		}
		w.endArray()
		writeLineInfos(w, e.tf, f)
	}
	w.key("scopeObjects")
	w.beginArray()
	for i := 0; i < len(e.objList); i++ { // the list grows while declarations are written
		e.scopeObject(e.objList[i])
	}
	w.endArray()
	if extra != nil {
		extra()
	}
	w.endObject()
	spanSteps.Add(e.spans.steps)
	e.spans.steps = 0
}

func (e *fileEncoder) offset(p token.Pos) (int, bool) {
	if !p.IsValid() || e.tf == nil {
		return 0, false
	}
	base := e.tf.Base()
	if int(p) < base || int(p) > base+e.tf.Size() {
		return 0, false
	}
	return int(p) - base, true
}

// node writes a node value (pointer to an ast struct, or interface holding one).
func (e *fileEncoder) node(v reflect.Value) {
	w := e.w
	if v.Kind() == reflect.Interface {
		v = v.Elem()
	}
	if !v.IsValid() || v.IsNil() {
		w.null()
		return
	}
	n := v.Interface().(ast.Node)
	s := v.Elem()
	sn := schemaByType[s.Type()]
	if sn == nil {
		panic("node kind outside the schema: " + s.Type().String())
	}
	w.beginObject()
	w.key("t")
	w.string(sn.Name)
	w.key("p")
	w.beginArray()
	e.posValue(e.spans.Pos(n))
	e.posValue(e.spans.End(n))
	w.endArray()
	for _, f := range sn.Fields {
		fv := s.Field(f.index)
		switch f.Kind {
		case fieldNode:
			if !fv.IsNil() {
				w.key(f.Name)
				e.node(fv)
			}
		case fieldList:
			if fv.Len() > 0 {
				w.key(f.Name)
				w.beginArray()
				for i := 0; i < fv.Len(); i++ {
					e.node(fv.Index(i))
				}
				w.endArray()
			}
		case fieldPos:
			if off, ok := e.offset(token.Pos(fv.Int())); ok {
				w.key(f.Name)
				w.int(off)
			}
		case fieldToken:
			w.key(f.Name)
			w.string(token.Token(fv.Int()).String())
		case fieldString:
			w.key(f.Name)
			w.string(fv.String())
		case fieldSource:
			// The bytes stay in the file: JSON strings cannot carry invalid UTF-8.
		case fieldBool:
			if fv.Bool() {
				w.key(f.Name)
				w.bool(true)
			}
		case fieldInt:
			w.key(f.Name)
			w.int64(fv.Int())
		case fieldComments:
			if !fv.IsNil() {
				w.key(f.Name)
				if i, ok := e.comments[fv.Interface().(*ast.CommentGroup)]; ok {
					w.int(i)
				} else {
					w.int(-1)
				}
			}
		case fieldObject:
			if !fv.IsNil() {
				w.key(f.Name)
				w.int(e.scopeObjectIndex(fv.Interface().(*ast.Object)))
			}
		}
	}
	if e.tables != nil {
		e.typeFacts(n)
	}
	w.endObject()
}

func (e *fileEncoder) posValue(p token.Pos) {
	if off, ok := e.offset(p); ok {
		e.w.int(off)
	} else {
		e.w.int(-1)
	}
}

func (e *fileEncoder) scopeObjectIndex(o *ast.Object) int {
	if i, ok := e.objects[o]; ok {
		return i
	}
	i := len(e.objList)
	e.objects[o] = i
	e.objList = append(e.objList, o)
	return i
}

// scopeObject writes the parser's object: its kind, name and the kind and
// offset of the node that declares it.
func (e *fileEncoder) scopeObject(o *ast.Object) {
	w := e.w
	w.beginObject()
	w.key("kind")
	w.string(o.Kind.String())
	w.key("name")
	w.string(o.Name)
	if d, ok := o.Decl.(ast.Node); ok && d != nil && !reflect.ValueOf(d).IsNil() {
		if sn := schemaByType[reflect.TypeOf(d).Elem()]; sn != nil {
			if off, ok := e.offset(e.spans.Pos(d)); ok {
				w.key("declKind")
				w.string(sn.Name)
				w.key("declOffset")
				w.int(off)
			}
		}
	}
	w.endObject()
}

// typeFacts writes what the type checker recorded about the node.
func (e *fileEncoder) typeFacts(n ast.Node) {
	w, info := e.w, e.info
	if x, ok := n.(ast.Expr); ok {
		if tv, ok := info.Types[x]; ok {
			if tv.Type != nil {
				w.key("type")
				e.typeRef(tv.Type)
			}
			w.key("mode")
			w.int(modeFlags(tv))
			if tv.Value != nil && tv.Value.Kind() != constant.Unknown && tv.Value.Kind() != constant.String {
				w.key("value")
				w.string(tv.Value.ExactString())
			}
		}
	}
	switch x := n.(type) {
	case *ast.Ident:
		if o := info.Defs[x]; o != nil {
			w.key("def")
			e.objectRef(o)
		}
		if o := info.Uses[x]; o != nil {
			w.key("use")
			e.objectRef(o)
		}
		if inst, ok := info.Instances[x]; ok {
			w.key("instance")
			w.beginObject()
			w.key("type")
			e.typeRef(inst.Type)
			w.key("typeArgs")
			e.typeListRef(inst.TypeArgs)
			w.endObject()
		}
	case *ast.SelectorExpr:
		if sel := info.Selections[x]; sel != nil {
			w.key("selection")
			w.beginObject()
			w.key("kind")
			w.string([]string{"field", "method", "methodExpr"}[sel.Kind()])
			w.key("recv")
			e.typeRef(sel.Recv())
			w.key("obj")
			e.objectRef(sel.Obj())
			w.key("type")
			e.typeRef(sel.Type())
			w.key("index")
			w.value(sel.Index())
			w.key("indirect")
			w.bool(sel.Indirect())
			w.endObject()
		}
	}
	// Only these nodes declare objects implicitly; a lookup in the package-wide map
	// for every node costs more than the rest of the node's facts.
	switch n.(type) {
	case *ast.ImportSpec, *ast.CaseClause, *ast.Field:
		if o := info.Implicits[n]; o != nil {
			w.key("implicit")
			e.objectRef(o)
		}
	}
}

// Flags of how an expression is used, after types.TypeAndValue.
const (
	modeVoid = 1 << iota
	modeType
	modeBuiltin
	modeValue
	modeNil
	modeAddressable
	modeAssignable
	modeHasOk
	modeConstant
)

func modeFlags(tv types.TypeAndValue) int {
	m := 0
	for _, c := range []struct {
		on   bool
		flag int
	}{{tv.IsVoid(), modeVoid}, {tv.IsType(), modeType}, {tv.IsBuiltin(), modeBuiltin},
		{tv.IsValue(), modeValue}, {tv.IsNil(), modeNil}, {tv.Addressable(), modeAddressable},
		{tv.Assignable(), modeAssignable}, {tv.HasOk(), modeHasOk}, {tv.Value != nil, modeConstant}} {
		if c.on {
			m |= c.flag
		}
	}
	return m
}

// tokenFileOf finds the token.File of a tree from the first valid position in it
// (a file without package clause has none at its start).
func tokenFileOf(fset *token.FileSet, f *ast.File) *token.File {
	var tf *token.File
	ast.Inspect(f, func(n ast.Node) bool {
		if tf != nil || n == nil {
			return false
		}
		if n.Pos().IsValid() {
			tf = fset.File(n.Pos())
		}
		return tf == nil
	})
	if tf == nil {
		for _, g := range f.Comments {
			if g.Pos().IsValid() {
				return fset.File(g.Pos())
			}
		}
	}
	return tf
}
