package main

import (
	"go/ast"
	"go/token"
	"go/types"
)

// typeTables interns the types and objects that one answer refers to, so that
// records are written once and identity survives the trip (equal ids, equal
// type or object).
type typeTables struct {
	fset    *token.FileSet
	typeIDs map[types.Type]int
	types   []types.Type
	objIDs  map[types.Object]int
	objList []types.Object
	// how many records of each list were written (streamed answers)
	writtenTypes, writtenObjects int
}

func newTypeTables(fset *token.FileSet) *typeTables {
	return &typeTables{fset: fset, typeIDs: map[types.Type]int{}, objIDs: map[types.Object]int{}}
}

func (t *typeTables) typeID(ty types.Type) int {
	if ty == nil {
		return -1
	}
	if i, ok := t.typeIDs[ty]; ok {
		return i
	}
	i := len(t.types)
	t.typeIDs[ty] = i
	t.types = append(t.types, ty)
	return i
}

func (t *typeTables) objectID(o types.Object) int {
	if o == nil {
		return -1
	}
	if i, ok := t.objIDs[o]; ok {
		return i
	}
	i := len(t.objList)
	t.objIDs[o] = i
	t.objList = append(t.objList, o)
	return i
}

func (t *typeTables) typeList(w *jsonWriter, l *types.TypeList) {
	w.beginArray()
	for i := 0; l != nil && i < l.Len(); i++ {
		w.int(t.typeID(l.At(i)))
	}
	w.endArray()
}

// write writes both tables' records not written yet; records refer to each
// other by id, and writing one may intern more, so both lists are drained
// together.
func (t *typeTables) write(w *jsonWriter) {
	typesOut, objects := jsonWriter{chunked: w.chunked}, jsonWriter{chunked: w.chunked}
	typesOut.beginArray()
	objects.beginArray()
	for t.writtenTypes < len(t.types) || t.writtenObjects < len(t.objList) {
		for ; t.writtenTypes < len(t.types); t.writtenTypes++ {
			t.writeType(&typesOut, t.types[t.writtenTypes])
		}
		for ; t.writtenObjects < len(t.objList); t.writtenObjects++ {
			t.writeObject(&objects, t.objList[t.writtenObjects])
		}
	}
	typesOut.endArray()
	objects.endArray()
	w.key("types")
	w.rawJSON(&typesOut)
	w.key("objects")
	w.rawJSON(&objects)
}

// packageWriter writes the packages of an answer: into the answer's "packages",
// or, when streaming, each as a line of its own with the records it added.
type packageWriter struct {
	w      *jsonWriter
	tables *typeTables
	stream bool
	pw     jsonWriter
}

func newPackageWriter(w *jsonWriter, tables *typeTables, stream bool) *packageWriter {
	pw := &packageWriter{w: w, tables: tables, stream: stream && emitLine != nil}
	w.key("packages")
	w.beginArray()
	return pw
}

// head writes, when streaming, one line ahead of the packages: what a reader
// needs before it can use any package as it arrives.
func (p *packageWriter) head(write func(w *jsonWriter)) {
	if !p.stream {
		return
	}
	var hw jsonWriter
	hw.beginObject()
	hw.key("head")
	hw.beginObject()
	write(&hw)
	hw.endObject()
	hw.endObject()
	emitLine(hw.parts())
}

// begin returns the writer of one package's object.
func (p *packageWriter) begin() *jsonWriter {
	if !p.stream {
		return p.w
	}
	p.pw = jsonWriter{chunked: true}
	p.pw.beginObject()
	p.pw.key("package")
	return &p.pw
}

func (p *packageWriter) end() {
	if !p.stream {
		return
	}
	p.tables.write(&p.pw)
	p.pw.endObject()
	emitLine(p.pw.parts())
	p.pw = jsonWriter{}
}

// files writes the records of a package's files as its "files". Streaming,
// each goes on a line of its own ahead of the package's line, whose "files" stay
// empty, with the table records it added: the reader builds a file's tree and
// reads its records while the next ones are encoded.
func (p *packageWriter) files(pw *jsonWriter, fset *token.FileSet, files []*ast.File, info *types.Info) {
	pw.key("files")
	pw.beginArray()
	encodeFiles(&fileSink{w: pw, lines: p.stream}, fset, files, info, p.tables)
	pw.endArray()
}

func (p *packageWriter) finish() {
	p.w.endArray()
	p.tables.write(p.w)
}

func pkgPathName(p *types.Package) (string, string) {
	if p == nil {
		return "", ""
	}
	return p.Path(), p.Name()
}

func (t *typeTables) writeType(w *jsonWriter, ty types.Type) {
	w.beginObject()
	w.key("string")
	w.string(ty.String())
	switch x := ty.(type) {
	case *types.Basic:
		w.key("kind")
		w.string("basic")
		w.key("name")
		w.string(x.Name())
		w.key("basicKind")
		w.int(int(x.Kind()))
		w.key("untyped")
		w.bool(x.Info()&types.IsUntyped != 0)
		w.key("info")
		w.int(int(x.Info()))
	case *types.Named:
		w.key("kind")
		w.string("named")
		obj := x.Obj()
		path, name := pkgPathName(obj.Pkg())
		w.key("pkg")
		w.string(path)
		w.key("pkgName")
		w.string(name)
		w.key("name")
		w.string(obj.Name())
		w.key("obj")
		w.int(t.objectID(obj))
		if o := x.Origin(); o != x {
			w.key("origin")
			w.int(t.typeID(o))
		}
		w.key("underlying")
		w.int(t.typeID(x.Underlying()))
		if x.TypeArgs().Len() > 0 {
			w.key("typeArgs")
			t.typeList(w, x.TypeArgs())
		}
		if x.TypeParams().Len() > 0 {
			w.key("typeParams")
			w.beginArray()
			for i := 0; i < x.TypeParams().Len(); i++ {
				w.int(t.typeID(x.TypeParams().At(i)))
			}
			w.endArray()
		}
		w.key("methods")
		w.beginArray()
		for i := 0; i < x.NumMethods(); i++ {
			m := x.Method(i)
			_, ptr := m.Type().(*types.Signature).Recv().Type().(*types.Pointer)
			w.beginObject()
			w.key("name")
			w.string(m.Name())
			w.key("obj")
			w.int(t.objectID(m))
			w.key("pointerReceiver")
			w.bool(ptr)
			w.endObject()
		}
		w.endArray()
	case *types.Pointer:
		w.key("kind")
		w.string("pointer")
		w.key("elem")
		w.int(t.typeID(x.Elem()))
	case *types.Slice:
		w.key("kind")
		w.string("slice")
		w.key("elem")
		w.int(t.typeID(x.Elem()))
	case *types.Array:
		w.key("kind")
		w.string("array")
		w.key("elem")
		w.int(t.typeID(x.Elem()))
		w.key("len")
		w.int64(x.Len())
	case *types.Map:
		w.key("kind")
		w.string("map")
		w.key("key")
		w.int(t.typeID(x.Key()))
		w.key("elem")
		w.int(t.typeID(x.Elem()))
	case *types.Chan:
		w.key("kind")
		w.string("chan")
		w.key("elem")
		w.int(t.typeID(x.Elem()))
		w.key("dir")
		w.int(int(x.Dir()))
	case *types.Signature:
		w.key("kind")
		w.string("signature")
		if x.Recv() != nil {
			w.key("recv")
			w.int(t.objectID(x.Recv()))
		}
		w.key("params")
		t.tuple(w, x.Params())
		w.key("results")
		t.tuple(w, x.Results())
		w.key("variadic")
		w.bool(x.Variadic())
	case *types.Struct:
		w.key("kind")
		w.string("struct")
		w.key("fields")
		w.beginArray()
		for i := 0; i < x.NumFields(); i++ {
			w.int(t.objectID(x.Field(i)))
		}
		w.endArray()
	case *types.Interface:
		w.key("kind")
		w.string("interface")
		w.key("interfaceMethods")
		w.beginArray()
		for i := 0; i < x.NumExplicitMethods(); i++ {
			w.int(t.objectID(x.ExplicitMethod(i)))
		}
		w.endArray()
		w.key("embedded")
		w.beginArray()
		for i := 0; i < x.NumEmbeddeds(); i++ {
			w.int(t.typeID(x.EmbeddedType(i)))
		}
		w.endArray()
	case *types.Tuple:
		w.key("kind")
		w.string("tuple")
		w.key("vars")
		t.tuple(w, x)
	case *types.TypeParam:
		w.key("kind")
		w.string("typeParam")
		w.key("name")
		w.string(x.Obj().Name())
		w.key("index")
		w.int(x.Index())
		w.key("obj")
		w.int(t.objectID(x.Obj()))
		w.key("constraint")
		w.int(t.typeID(x.Constraint()))
	case *types.Union:
		w.key("kind")
		w.string("union")
		w.key("terms")
		w.beginArray()
		for i := 0; i < x.Len(); i++ {
			w.beginObject()
			w.key("tilde")
			w.bool(x.Term(i).Tilde())
			w.key("type")
			w.int(t.typeID(x.Term(i).Type()))
			w.endObject()
		}
		w.endArray()
	default:
		w.key("kind")
		w.string("unknown")
	}
	w.endObject()
}

// tuple writes the variables of a parameter or result list as object ids.
func (t *typeTables) tuple(w *jsonWriter, x *types.Tuple) {
	w.beginArray()
	for i := 0; x != nil && i < x.Len(); i++ {
		w.int(t.objectID(x.At(i)))
	}
	w.endArray()
}

func objectKind(o types.Object) string {
	switch o.(type) {
	case *types.Var:
		return "var"
	case *types.Func:
		return "func"
	case *types.Const:
		return "const"
	case *types.TypeName:
		return "type"
	case *types.PkgName:
		return "package"
	case *types.Label:
		return "label"
	case *types.Builtin:
		return "builtin"
	case *types.Nil:
		return "nil"
	}
	return "unknown"
}

func (t *typeTables) writeObject(w *jsonWriter, o types.Object) {
	w.beginObject()
	w.key("kind")
	w.string(objectKind(o))
	w.key("name")
	w.string(o.Name())
	path, name := pkgPathName(o.Pkg())
	if o.Pkg() != nil {
		w.key("pkg")
		w.string(path)
		w.key("pkgName")
		w.string(name)
	}
	if o.Type() != nil {
		w.key("type")
		w.int(t.typeID(o.Type()))
		_, named := o.Type().(*types.Named)
		w.key("named")
		w.bool(named)
	}
	w.key("exported")
	w.bool(o.Exported())
	switch x := o.(type) {
	case *types.PkgName:
		p, n := pkgPathName(x.Imported())
		w.key("importedPath")
		w.string(p)
		w.key("importedName")
		w.string(n)
	case *types.Var:
		if x.IsField() {
			w.key("field")
			w.bool(true)
		}
		if x.Embedded() {
			w.key("embedded")
			w.bool(true)
		}
	case *types.TypeName:
		if x.IsAlias() {
			w.key("alias")
			w.bool(true)
		}
	}
	// No position: the caller finds declarations through the trees, and a file
	// name with line and column for each of a package's objects was a tenth of a
	// load's answer.
	w.endObject()
}
