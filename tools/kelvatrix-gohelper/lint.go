package main

import (
	"go/ast"
	"go/build"
	"go/token"
	"go/types"
	"io"
	"log"
	"os"
	"path/filepath"
	"sort"
	"strconv"
	"strings"
	"sync"

	"github.com/kisielk/gotool"
	"golang.org/x/tools/go/loader"
)

// handleLint expands package patterns the way the go tool does and loads the
// packages with their tests, every dependency type-checked from source. cgo
// files are selected as with cgo on but never run through the cgo tool (that
// would run the project's #cgo flags): "C" is faked, and the errors that causes
// in files importing "C" are dropped. Errors are allowed: the caller composes
// the failure texts.
func handleLint(w *jsonWriter, req *request) {
	if req.Dir != "" {
		if err := os.Chdir(req.Dir); err != nil {
			w.key("loadError")
			writeError(w, token.NewFileSet(), err)
			return
		}
	}
	ctxt := build.Default
	if req.GOPATH != "" {
		ctxt.GOPATH = req.GOPATH
	}
	ctxt.GOROOT = goroot(req.GOROOT)
	ctxt.CgoEnabled = true
	ctxt.BuildTags = append(append([]string(nil), ctxt.BuildTags...), req.Tags...)
	w.key("goroot")
	w.string(ctxt.GOROOT)

	expansionCtxt := ctxt
	var paths []string
	captured, err := captureOutput(func() {
		paths = (&gotool.Context{BuildContext: expansionCtxt}).ImportPaths(req.Patterns)
	})
	if err != nil {
		w.key("loadError")
		writeError(w, token.NewFileSet(), err)
		return
	}
	w.key("paths")
	w.beginArray()
	for _, p := range paths {
		w.string(p)
	}
	w.endArray()
	w.key("expansion")
	w.string(captured)

	cwd, _ := os.Getwd()
	mod := findModule(&ctxt, cwd)
	find := func(c *build.Context, path, dir string, mode build.ImportMode) (*build.Package, error) {
		if d, ok := mod.dirOf(path); ok {
			bp, err := c.ImportDir(d, mode)
			if bp != nil {
				bp.ImportPath = path
			}
			return bp, err
		}
		return c.Import(path, dir, mode)
	}

	var mu sync.Mutex
	var reported []error
	conf := loader.Config{
		Fset:        token.NewFileSet(),
		Build:       &ctxt,
		ParserMode:  parseMode,
		AllowErrors: true,
		FindPackage: func(c *build.Context, path, dir string, mode build.ImportMode) (*build.Package, error) {
			bp, err := find(c, path, dir, mode)
			if bp != nil {
				bp.GoFiles = append(bp.GoFiles, bp.CgoFiles...)
				bp.CgoFiles = nil
			}
			return bp, err
		},
	}
	conf.TypeChecker.FakeImportC = true
	conf.TypeChecker.Error = func(err error) {
		mu.Lock()
		reported = append(reported, err)
		mu.Unlock()
	}
	var requested []string
	for _, p := range paths {
		if p != "C" {
			p = mod.importPathOf(cwd, p)
			conf.ImportWithTests(p)
			requested = append(requested, p)
		}
	}
	if len(requested) == 0 {
		w.key("loadError")
		writeError(w, conf.Fset, errNoInitialPackages)
		return
	}
	prog, err := conf.Load()
	if err != nil {
		w.key("loadError")
		writeError(w, conf.Fset, err)
	}
	if prog == nil {
		return
	}
	importsC := map[string]bool{}
	for _, info := range prog.AllPackages {
		for _, f := range info.Files {
			if fileImportsC(f) {
				importsC[conf.Fset.File(f.Pos()).Name()] = true
			}
		}
	}
	w.key("reported")
	writeErrors(w, conf.Fset, dropCgoErrors(conf.Fset, importsC, reported))
	w.key("importErrors")
	w.beginArray()
	resolved := map[string]string{}
	for _, p := range requested {
		bp, ierr := find(&ctxt, p, cwd, build.FindOnly)
		if ierr == nil {
			resolved[p] = bp.ImportPath
		}
		if ierr == nil && prog.Imported[bp.ImportPath] == nil {
			// Found but not loaded: the full import tells why.
			_, ierr = find(&ctxt, p, cwd, 0)
		}
		if ierr != nil {
			w.beginObject()
			w.key("path")
			w.string(p)
			w.key("error")
			writeError(w, conf.Fset, ierr)
			w.endObject()
		}
	}
	w.endArray()

	linted := map[*loader.PackageInfo]bool{}
	var infos []*loader.PackageInfo
	for _, info := range prog.Created {
		linted[info] = true
		infos = append(infos, info)
	}
	var byPath []string
	for _, p := range requested {
		byPath = append(byPath, resolved[p])
	}
	sort.Strings(byPath)
	for _, p := range byPath {
		if info := prog.Imported[p]; info != nil && !linted[info] {
			linted[info] = true
			infos = append(infos, info)
		}
	}
	var rest []*loader.PackageInfo
	for _, info := range prog.AllPackages {
		if !linted[info] {
			rest = append(rest, info)
		}
	}
	sort.Slice(rest, func(i, j int) bool { return rest[i].Pkg.Path() < rest[j].Pkg.Path() })
	infos = append(infos, rest...)

	tables := newTypeTables(conf.Fset)
	out := newPackageWriter(w, tables, req.Stream)
	// A rule may ask for the files of any package, so a reader that lints each
	// package as it arrives gets every package's file names first.
	out.head(func(hw *jsonWriter) {
		hw.key("goroot")
		hw.string(ctxt.GOROOT)
		hw.key("packages")
		hw.beginArray()
		for _, info := range infos {
			hw.beginObject()
			hw.key("path")
			hw.string(info.Pkg.Path())
			hw.key("fileNames")
			writeFileNames(hw, conf.Fset, info.Files)
			hw.endObject()
		}
		hw.endArray()
	})
	for _, info := range infos {
		pw := out.begin()
		pw.beginObject()
		pw.key("path")
		pw.string(info.Pkg.Path())
		pw.key("name")
		pw.string(info.Pkg.Name())
		pw.key("initial")
		pw.bool(linted[info])
		pw.key("complete")
		pw.bool(info.Pkg.Complete())
		pw.key("errors")
		writeErrors(pw, conf.Fset, dropCgoErrors(conf.Fset, importsC, info.Errors))
		pw.key("fileNames")
		writeFileNames(pw, conf.Fset, info.Files)
		if linted[info] {
			out.files(pw, conf.Fset, info.Files, &info.Info)
		}
		pw.endObject()
		out.end()
	}
	out.finish()
}

func writeFileNames(w *jsonWriter, fset *token.FileSet, files []*ast.File) {
	w.beginArray()
	for _, f := range files {
		w.string(fset.File(f.Pos()).Name())
	}
	w.endArray()
}

type lintError string

func (e lintError) Error() string { return string(e) }

// The loader's own text for a load that names no package.
const errNoInitialPackages = lintError("no initial packages were loaded")

func fileImportsC(f *ast.File) bool {
	for _, imp := range f.Imports {
		if p, err := strconv.Unquote(imp.Path.Value); err == nil && p == "C" {
			return true
		}
	}
	return false
}

// dropCgoErrors leaves out the errors positioned in files that import "C":
// without the cgo tool their C names cannot resolve. Other files of a package with
// such files may call Go functions of them whose C types are invalid (the
// standard library's net does since Go 1.20): their errors about values of invalid
// type follow from the same cause and are left out too.
func dropCgoErrors(fset *token.FileSet, importsC map[string]bool, errs []error) []error {
	cgoDirs := map[string]bool{}
	for name := range importsC {
		cgoDirs[filepath.Dir(name)] = true
	}
	var kept []error
	for _, err := range errs {
		name := errorFile(fset, err)
		if name != "" && importsC[name] {
			continue
		}
		if e, ok := err.(types.Error); ok && name != "" && cgoDirs[filepath.Dir(name)] &&
			strings.Contains(e.Msg, "invalid type") {
			continue
		}
		kept = append(kept, err)
	}
	return kept
}

func errorFile(fset *token.FileSet, err error) string {
	if e, ok := err.(types.Error); ok {
		if f := fset.File(e.Pos); f != nil {
			return f.Name()
		}
	}
	return ""
}

// captureOutput runs f with the process's standard output and standard error
// sent to one temporary file and returns what was written. The protocol writer
// holds its own handle of the real standard output.
func captureOutput(f func()) (string, error) {
	tmp, err := os.CreateTemp("", "kelvatrix-gohelper-capture-*")
	if err != nil {
		return "", err
	}
	defer os.Remove(tmp.Name())
	defer tmp.Close()
	stdout, stderr := os.Stdout, os.Stderr
	os.Stdout, os.Stderr = tmp, tmp
	log.SetOutput(tmp)
	func() {
		defer func() {
			os.Stdout, os.Stderr = stdout, stderr
			log.SetOutput(stderr)
		}()
		f()
	}()
	if _, err := tmp.Seek(0, io.SeekStart); err != nil {
		return "", err
	}
	out, err := io.ReadAll(tmp)
	return string(out), err
}

// module is a go.mod project outside every GOPATH: its packages import each other
// by the module path, which GOPATH mode cannot resolve, so the module path is
// mapped to the module's directories and its vendor directory.
type module struct {
	path, dir string
}

// findModule finds the go.mod of dir or its parents; nil when there is none or the
// directory lies in a GOPATH, where the go tool's own rules apply.
func findModule(ctxt *build.Context, dir string) *module {
	for _, root := range filepath.SplitList(ctxt.GOPATH) {
		if root != "" && within(filepath.Join(root, "src"), dir) {
			return nil
		}
	}
	for d := dir; ; d = filepath.Dir(d) {
		if data, err := os.ReadFile(filepath.Join(d, "go.mod")); err == nil {
			if p := modfileModulePath(data); p != "" {
				return &module{path: p, dir: d}
			}
			return nil
		}
		if filepath.Dir(d) == d {
			return nil
		}
	}
}

// modfileModulePath reads the module directive of a go.mod file.
func modfileModulePath(data []byte) string {
	for _, line := range strings.Split(string(data), "\n") {
		f := strings.Fields(line)
		if len(f) >= 2 && f[0] == "module" {
			if p, err := strconv.Unquote(f[1]); err == nil {
				return p
			}
			return f[1]
		}
	}
	return ""
}

func within(root, dir string) bool {
	rel, err := filepath.Rel(root, dir)
	return err == nil && rel != ".." && !strings.HasPrefix(rel, "../")
}

// dirOf gives the directory of an import path of the module or of its vendor
// directory.
func (m *module) dirOf(path string) (string, bool) {
	if m == nil || build.IsLocalImport(path) {
		return "", false
	}
	if path == m.path {
		return m.dir, true
	}
	if strings.HasPrefix(path, m.path+"/") {
		return filepath.Join(m.dir, filepath.FromSlash(strings.TrimPrefix(path, m.path+"/"))), true
	}
	v := filepath.Join(m.dir, "vendor", filepath.FromSlash(path))
	if st, err := os.Stat(v); err == nil && st.IsDir() {
		return v, true
	}
	return "", false
}

// importPathOf turns a local path of the expansion ("./sub") inside the module
// into its import path, so that it is one package with what imports it.
func (m *module) importPathOf(cwd, path string) string {
	if m == nil || !build.IsLocalImport(path) {
		return path
	}
	abs := filepath.Join(cwd, path)
	rel, err := filepath.Rel(m.dir, abs)
	if err != nil || rel == ".." || strings.HasPrefix(rel, "../") || strings.HasPrefix(rel, "vendor/") || rel == "vendor" {
		return path
	}
	if rel == "." {
		return m.path
	}
	return m.path + "/" + filepath.ToSlash(rel)
}
