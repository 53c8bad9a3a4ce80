// Command kelvatrix-gohelper gives the C++ program Go's own parser, package
// loader, type checker and formatter. It reads one JSON request per line on
// standard input and answers each with one JSON line on standard output. It
// decides nothing: every rule of the system lives in the C++ program.
//
// Bytes of literals and comments never travel as JSON strings (which cannot
// carry invalid UTF-8): answers give file offsets, and the caller reads the
// bytes from the file.
package main

import (
	"bufio"
	"encoding/json"
	"flag"
	"fmt"
	"math"
	"os"
	"runtime"
	"runtime/debug"
	"runtime/pprof"
)

// protocolVersion changes whenever requests or answers change shape.
const protocolVersion = 3

type packageSpec struct {
	Path  string   `json:"path"`
	Files []string `json:"files"`
}

type sourceSpec struct {
	Name string `json:"name"`
	Data []byte `json:"data"` // base64 in JSON
}

type request struct {
	ID int64  `json:"id"`
	Op string `json:"op"`
	// parse, check: files to read; sources: files given in the request itself.
	Files   []string     `json:"files"`
	Sources []sourceSpec `json:"sources"`
	// parse: stop after the import declarations
	ImportsOnly bool `json:"importsOnly"`
	// parse: the largest file read, in bytes (0: the default); load: the largest
	// file of a GOPATH package that an import reads
	MaxFileSize int64 `json:"maxFileSize"`
	// load
	GOPATH      string        `json:"gopath"`
	GOROOT      string        `json:"goroot"` // empty: found by the helper
	Packages    []packageSpec `json:"packages"`
	AllPackages bool          `json:"allPackages"` // trees of imported packages too
	NoSyntax    bool          `json:"noSyntax"`    // packages and errors only
	// lint: package patterns expanded in Dir, extra build tags; packages: Dir
	Patterns []string `json:"patterns"`
	Tags     []string `json:"tags"`
	Dir      string   `json:"dir"`
	// format: the source in the request, or a file
	Source []byte `json:"source"`
	File   string `json:"file"`
	// edit: the script applied to Files
	Edits []editSpec `json:"edits"`
	// load, lint: each package on a line of its own before the answer, with the
	// table records it adds, so that neither side holds the whole answer
	Stream bool `json:"stream"`
	// check: the listing the caller computed from an earlier parse
	Listing string `json:"listing"`
	// testing the caller's handling of a failing helper
	Crash bool `json:"crash"`
}

func main() {
	schemaFlag := flag.Bool("schema", false, "print the node schema as JSON and exit")
	flag.Parse()
	// The loader works in GOPATH mode only.
	os.Setenv("GO111MODULE", "off")
	if os.Getenv("GOGC") == "" && os.Getenv("GOMEMLIMIT") == "" {
		collectLate(lateCollectionHeap)
	}
	if *schemaFlag {
		var w jsonWriter
		writeSchema(&w)
		os.Stdout.Write(append(w.buf, '\n'))
		return
	}
	// A CPU profile of the whole run, for measuring the loader against go vet.
	if path := os.Getenv("KELVATRIX_GOHELPER_CPUPROFILE"); path != "" {
		if f, err := os.Create(path); err == nil {
			defer f.Close()
			if pprof.StartCPUProfile(f) == nil {
				defer pprof.StopCPUProfile()
			}
		}
	}
	serve(os.Stdin, os.Stdout)
}

// A run serves one request, whose trees and type information stay live to the
// end, so collecting a small heap frees next to nothing: a package of 10,000
// functions peaks near 230 MB, and its collections took a fifth of the helper's
// CPU time. Below lateCollectionHeap nothing is collected; the first collection,
// which the memory limit forces, hands over to collecting at every tripling of
// the heap (rather than every doubling: a tenth less CPU for 5% more memory).
const lateCollectionHeap = 512 << 20

type gcSentinel struct {
	next *gcSentinel
	_    [32]byte
}

func collectLate(limit int64) {
	debug.SetGCPercent(-1)
	debug.SetMemoryLimit(limit)
	runtime.SetFinalizer(&gcSentinel{}, func(*gcSentinel) {
		debug.SetGCPercent(200)
		debug.SetMemoryLimit(math.MaxInt64)
	})
}

// emitLine writes one line ahead of the answer; nil when lines cannot be
// streamed (the handlers then put everything into the answer).
var emitLine func(parts [][]byte)

func serve(in *os.File, out *os.File) {
	r := bufio.NewReaderSize(in, 1<<20)
	bw := bufio.NewWriterSize(out, 1<<20)
	emitLine = func(parts [][]byte) {
		for _, b := range parts {
			bw.Write(b)
		}
		bw.WriteByte('\n')
		bw.Flush()
	}
	defer func() { emitLine = nil }()
	for {
		line, err := r.ReadBytes('\n')
		if len(line) > 0 {
			bw.Write(handleLine(line))
			bw.WriteByte('\n')
			bw.Flush()
		}
		if err != nil {
			return
		}
	}
}

func handleLine(line []byte) (answer []byte) {
	var req request
	if err := json.Unmarshal(line, &req); err != nil {
		return failure(0, fmt.Sprintf("malformed request: %v", err))
	}
	defer func() {
		if r := recover(); r != nil {
			answer = failure(req.ID, fmt.Sprintf("helper panic: %v\n%s", r, debug.Stack()))
		}
	}()
	var w jsonWriter
	w.beginObject()
	w.key("id")
	w.int64(req.ID)
	switch req.Op {
	case "hello":
		w.key("version")
		w.int(protocolVersion)
		w.key("schema")
		writeSchema(&w)
	case "parse":
		handleParse(&w, &req)
	case "load":
		handleLoad(&w, &req)
	case "lint":
		handleLint(&w, &req)
	case "format":
		handleFormat(&w, &req)
	case "check":
		handleCheck(&w, &req)
	case "packages":
		handlePackages(&w, &req)
	case "edit":
		handleEdit(&w, &req)
	case "crash":
		os.Stderr.WriteString("crashing on request\n")
		os.Exit(3)
	default:
		return failure(req.ID, fmt.Sprintf("unknown operation %q", req.Op))
	}
	w.endObject()
	return w.buf
}

func failure(id int64, text string) []byte {
	var w jsonWriter
	w.beginObject()
	w.key("id")
	w.int64(id)
	w.key("error")
	w.string(text)
	w.endObject()
	return w.buf
}
