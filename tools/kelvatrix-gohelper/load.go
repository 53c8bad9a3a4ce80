package main

import (
	"fmt"
	"go/build"
	"go/token"
	"io/fs"
	"io/ioutil"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
	"sync"

	"golang.org/x/tools/go/loader"
)

// handleLoad runs the package loader once: the requested packages are created
// from their file lists under their import paths; every other import is found
// through a GOPATH-mode build context. Errors are allowed and "C" is faked.
// The caller drives repeated rounds.
func handleLoad(w *jsonWriter, req *request) {
	ctxt := build.Default
	ctxt.GOPATH = req.GOPATH
	ctxt.GOROOT = goroot(req.GOROOT)
	// Imported packages are read without their cgo files (the loader would run the
	// cgo tool and the C compiler on them); the requested files fake "C" instead.
	ctxt.CgoEnabled = false
	ctxt.ReadDir = readableEntries(filepath.SplitList(req.GOPATH), req.MaxFileSize)
	var mu sync.Mutex
	var reported []error
	conf := loader.Config{
		Fset:        token.NewFileSet(),
		Build:       &ctxt,
		ParserMode:  parseMode,
		AllowErrors: true,
	}
	conf.TypeChecker.FakeImportC = true
	if !req.AllPackages {
		conf.TypeCheckFuncBodies = checksBodies(&ctxt, req.Packages)
	}
	conf.TypeChecker.Error = func(err error) {
		mu.Lock()
		reported = append(reported, err)
		mu.Unlock()
	}
	var refused []error
	for _, p := range req.Packages {
		if p.Path == "unsafe" {
			// The loader cannot create it from files (it panics); it is built in.
			refused = append(refused, fmt.Errorf("cannot create package %q from files", p.Path))
			continue
		}
		conf.CreateFromFilenames(p.Path, p.Files...)
	}
	if len(refused) > 0 {
		w.key("refused")
		writeErrors(w, conf.Fset, refused)
	}
	if len(conf.CreatePkgs) == 0 {
		w.key("loadError")
		writeError(w, conf.Fset, fmt.Errorf("no package to load"))
		return
	}
	prog, err := conf.Load()
	if err != nil {
		w.key("loadError")
		writeError(w, conf.Fset, err)
	}
	w.key("reported")
	writeErrors(w, conf.Fset, reported)
	if prog == nil {
		return
	}
	tables := newTypeTables(conf.Fset)
	initial := map[*loader.PackageInfo]bool{}
	var infos []*loader.PackageInfo
	for _, info := range prog.InitialPackages() {
		initial[info] = true
		infos = append(infos, info)
	}
	if req.AllPackages {
		var rest []*loader.PackageInfo
		for _, info := range prog.AllPackages {
			if !initial[info] {
				rest = append(rest, info)
			}
		}
		sort.Slice(rest, func(i, j int) bool { return rest[i].Pkg.Path() < rest[j].Pkg.Path() })
		infos = append(infos, rest...)
	}
	out := newPackageWriter(w, tables, req.Stream)
	for _, info := range infos {
		pw := out.begin()
		pw.beginObject()
		pw.key("path")
		pw.string(info.Pkg.Path())
		pw.key("name")
		pw.string(info.Pkg.Name())
		pw.key("initial")
		pw.bool(initial[info])
		pw.key("complete")
		pw.bool(info.Pkg.Complete())
		pw.key("errors")
		writeErrors(pw, conf.Fset, info.Errors)
		if !req.NoSyntax {
			out.files(pw, conf.Fset, info.Files, &info.Info)
		}
		pw.endObject()
		out.end()
	}
	out.finish()
}

// checksBodies tells which packages have their function bodies type-checked:
// the requested ones and every package outside the Go installation. Nothing of
// an imported package's bodies is sent, and the standard library's hold no error
// that concerns the project; checking them was most of loading a small package
// (fmt alone brings in some forty packages).
func checksBodies(ctxt *build.Context, requested []packageSpec) func(string) bool {
	created := map[string]bool{}
	for _, p := range requested {
		created[p.Path] = true
	}
	return func(path string) bool {
		if created[path] {
			return true
		}
		p, err := ctxt.Import(path, "", build.FindOnly)
		return err != nil || !p.Goroot
	}
}

// goroot is the Go installation whose standard library the loader reads: the
// caller's choice, else the one this program was built with, else the answer of
// the go command on PATH (a helper built with -trimpath knows none of its own).
func goroot(requested string) string {
	if requested != "" {
		return requested
	}
	if r := runtime.GOROOT(); r != "" {
		return r
	}
	if out, err := exec.Command("go", "env", "GOROOT").Output(); err == nil {
		return strings.TrimSpace(string(out))
	}
	return ""
}

// readableEntries lists a directory for the build context, leaving out below the
// GOPATH roots the entries that parse would refuse (no regular file, above the
// limit): an imported package of the project is then read without them, as its
// created form is, and a FIFO cannot hold the load until its deadline.
func readableEntries(roots []string, limit int64) func(string) ([]fs.FileInfo, error) {
	if limit <= 0 {
		limit = defaultMaxFileSize
	}
	return func(dir string) ([]fs.FileInfo, error) {
		entries, err := ioutil.ReadDir(dir)
		if err != nil || !below(dir, roots) {
			return entries, err
		}
		kept := entries[:0]
		for _, e := range entries {
			info := e
			if e.Mode()&fs.ModeSymlink != 0 {
				if target, err := os.Stat(filepath.Join(dir, e.Name())); err == nil {
					info = target
				}
			}
			if info.IsDir() || (info.Mode().IsRegular() && info.Size() <= limit) {
				kept = append(kept, e)
			}
		}
		return kept, nil
	}
}

func below(dir string, roots []string) bool {
	for _, r := range roots {
		if rel, err := filepath.Rel(r, dir); err == nil && rel != ".." && !strings.HasPrefix(rel, "../") {
			return true
		}
	}
	return false
}
