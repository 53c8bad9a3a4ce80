package main

import (
	"fmt"
	"go/ast"
	"go/token"
	"go/types"
	"runtime"
	"runtime/debug"
	"strconv"
)

// idRef is a type or object id left out of a file's buffer: its place there and
// its id in the file's own tables.
type idRef struct {
	offset int
	object bool
	id     int
}

func (e *fileEncoder) typeRef(ty types.Type) {
	if e.refs == nil || ty == nil {
		e.w.int(e.tables.typeID(ty))
		return
	}
	e.w.sep()
	*e.refs = append(*e.refs, idRef{offset: len(e.w.buf), id: e.tables.typeID(ty)})
}

func (e *fileEncoder) objectRef(o types.Object) {
	if e.refs == nil || o == nil {
		e.w.int(e.tables.objectID(o))
		return
	}
	e.w.sep()
	*e.refs = append(*e.refs, idRef{offset: len(e.w.buf), object: true, id: e.tables.objectID(o)})
}

func (e *fileEncoder) typeListRef(l *types.TypeList) {
	e.w.beginArray()
	for i := 0; l != nil && i < l.Len(); i++ {
		e.typeRef(l.At(i))
	}
	e.w.endArray()
}

// encodedFile is one file's record with its ids left out, or the panic that
// stopped its encoding.
type encodedFile struct {
	buf    []byte
	refs   []idRef
	local  *typeTables
	failed interface{}
}

// fileSink is where encodeFiles puts each file's record: the next value of w,
// or, with lines set, a line {"file": record, "types": …, "objects": …} of its
// own, with the records of the tables that the file added, so that the reader
// takes them in while the next files are encoded.
type fileSink struct {
	w     *jsonWriter
	lines bool
	// the text of one line, written out at once: its buffer serves every line
	line jsonWriter
}

func (s *fileSink) begin() *jsonWriter {
	if !s.lines {
		return s.w
	}
	s.line = jsonWriter{buf: s.line.buf[:0]}
	s.line.beginObject()
	s.line.key("file")
	return &s.line
}

func (s *fileSink) end(fw *jsonWriter, tables *typeTables) {
	if s.lines {
		tables.write(fw)
		fw.endObject()
		emitLine(fw.parts())
	}
}

// encodeFiles writes the records of a package's files, as encodeFile one after
// the other would: the files are encoded side by side, each with tables of its
// own, and joined in order, so that every id is the one the shared tables give
// on first use. A few files ahead of the joining are encoded at a time, which
// bounds the buffers held.
func encodeFiles(out *fileSink, fset *token.FileSet, files []*ast.File, info *types.Info, tables *typeTables) {
	workers := runtime.GOMAXPROCS(0)
	if workers <= 1 || len(files) <= 1 {
		for _, f := range files {
			w := out.begin()
			encodeFile(w, fset, nil, f, info, tables, nil)
			out.end(w, tables)
		}
		return
	}
	results := make([]chan encodedFile, len(files))
	for i := range results {
		results[i] = make(chan encodedFile, 1)
	}
	ahead := make(chan struct{}, 2*workers)
	// the buffers of files joined, for the files still to encode
	free := make(chan []byte, 2*workers)
	go func() {
		for i, f := range files {
			ahead <- struct{}{}
			go func(f *ast.File, out chan<- encodedFile) {
				r := encodedFile{local: newTypeTables(fset)}
				defer func() {
					// The worker's stack, which the caller's recovery cannot see.
					if p := recover(); p != nil {
						r.failed = fmt.Sprintf("%v\n%s", p, debug.Stack())
					}
					out <- r
				}()
				var fw jsonWriter
				select {
				case b := <-free:
					fw.buf = b[:0]
				default:
				}
				encodeFileWith(&fw, fset, f, info, r.local, &r.refs)
				r.buf = fw.buf
			}(f, results[i])
		}
	}()
	var failed interface{}
	for _, c := range results {
		r := <-c
		if failed == nil && r.failed != nil {
			failed = r.failed
		}
		if failed == nil {
			w := out.begin()
			w.sep()
			prev := 0
			// A file refers to each of its objects and types many times: the shared
			// id of each is looked up once, at its first use, which keeps the order.
			objects, typeIDs := sharedIDs(len(r.local.objList)), sharedIDs(len(r.local.types))
			for _, ref := range r.refs {
				w.buf = append(w.buf, r.buf[prev:ref.offset]...)
				if ref.object {
					if objects[ref.id] < 0 {
						objects[ref.id] = tables.objectID(r.local.objList[ref.id])
					}
					w.buf = appendID(w.buf, objects[ref.id])
				} else {
					if typeIDs[ref.id] < 0 {
						typeIDs[ref.id] = tables.typeID(r.local.types[ref.id])
					}
					w.buf = appendID(w.buf, typeIDs[ref.id])
				}
				prev = ref.offset
			}
			w.buf = append(w.buf, r.buf[prev:]...)
			out.end(w, tables)
		}
		select {
		case free <- r.buf:
		default:
		}
		<-ahead
	}
	if failed != nil {
		panic(failed)
	}
}

func appendID(b []byte, id int) []byte { return strconv.AppendInt(b, int64(id), 10) }

// sharedIDs is a table of n ids, none known yet.
func sharedIDs(n int) []int {
	ids := make([]int, n)
	for i := range ids {
		ids[i] = -1
	}
	return ids
}
