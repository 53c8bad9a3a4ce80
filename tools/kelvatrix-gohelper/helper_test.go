package main

import (
	"bytes"
	"encoding/json"
	"fmt"
	"go/token"
	"os"
	"os/exec"
	"path/filepath"
	"runtime"
	"sort"
	"strings"
	"syscall"
	"testing"
	"time"
)

func gopath(t *testing.T) string {
	p, err := filepath.Abs("testdata/gopath")
	if err != nil {
		t.Fatal(err)
	}
	return p
}

// ask runs one request through the same path as the serving loop.
func ask(t *testing.T, req interface{}) map[string]interface{} {
	t.Helper()
	line, err := json.Marshal(req)
	if err != nil {
		t.Fatal(err)
	}
	var answer map[string]interface{}
	out := handleLine(line)
	if err := json.Unmarshal(out, &answer); err != nil {
		t.Fatalf("answer is not JSON: %v\n%.2000s", err, out)
	}
	if e, ok := answer["error"]; ok {
		t.Fatalf("request failed: %v", e)
	}
	return answer
}

func errorTexts(v interface{}) []string {
	var out []string
	list, _ := v.([]interface{})
	for _, e := range list {
		out = append(out, e.(map[string]interface{})["text"].(string))
	}
	return out
}

func TestLoadResolvesImportsThroughGOPATH(t *testing.T) {
	g := gopath(t)
	a := ask(t, map[string]interface{}{"id": 7, "op": "load", "gopath": g,
		"packages": []packageSpec{{Path: "hello", Files: []string{g + "/src/hello/hello.go"}}}})
	if a["id"].(float64) != 7 {
		t.Errorf("id = %v", a["id"])
	}
	if r := errorTexts(a["reported"]); len(r) != 0 {
		t.Errorf("reported errors: %v", r)
	}
	pkgs := a["packages"].([]interface{})
	if len(pkgs) != 1 {
		t.Fatalf("want the created package only, got %d", len(pkgs))
	}
	p := pkgs[0].(map[string]interface{})
	if p["path"] != "hello" || p["name"] != "hello" || len(errorTexts(p["errors"])) != 0 {
		t.Errorf("package = %v %v %v", p["path"], p["name"], p["errors"])
	}
	// The selection s.Name() is promoted through the embedded Base and the
	// method set of shapes.Square names String with a pointer receiver.
	var types []map[string]interface{}
	for _, ty := range a["types"].([]interface{}) {
		types = append(types, ty.(map[string]interface{}))
	}
	found := false
	for _, ty := range types {
		if ty["kind"] == "named" && ty["pkg"] == "shapes" && ty["name"] == "Square" {
			for _, m := range ty["methods"].([]interface{}) {
				m := m.(map[string]interface{})
				if m["name"] == "String" && m["pointerReceiver"] == true {
					found = true
				}
			}
		}
	}
	if !found {
		t.Errorf("no named type shapes.Square with pointer method String")
	}
	body, _ := json.Marshal(p["files"])
	for _, want := range []string{`"selection":{"index":[0,0],"indirect":true,"kind":"method"`, `"instance":{`} {
		if !bytes.Contains(body, []byte(want)) {
			t.Errorf("syntax of hello lacks %s", want)
		}
	}
}

func TestLoadReportsMissingImport(t *testing.T) {
	g := gopath(t)
	a := ask(t, map[string]interface{}{"op": "load", "gopath": g, "noSyntax": true,
		"packages": []packageSpec{{Path: "missing", Files: []string{g + "/src/missing/missing.go"}}}})
	p := a["packages"].([]interface{})[0].(map[string]interface{})
	errs := errorTexts(p["errors"])
	if len(errs) != 1 || !strings.Contains(errs[0], "could not import nosuch/pkg") {
		t.Errorf("errors = %q", errs)
	}
	if r := errorTexts(a["reported"]); len(r) != 1 || r[0] != errs[0] {
		t.Errorf("reported = %q", r)
	}
}

func TestParseReportsSyntaxErrorsWithPositions(t *testing.T) {
	a := ask(t, map[string]interface{}{"op": "parse",
		"sources": []sourceSpec{{Name: "/x/bad.go", Data: []byte("package p\nfunc {\n")}}})
	f := a["files"].([]interface{})[0].(map[string]interface{})
	errs := f["errors"].([]interface{})
	if len(errs) == 0 {
		t.Fatal("no syntax error")
	}
	e := errs[0].(map[string]interface{})
	pos := e["pos"].(map[string]interface{})
	if e["kind"] != "syntax" || pos["filename"] != "/x/bad.go" || pos["line"].(float64) != 2 {
		t.Errorf("error = %v", e)
	}
	if _, ok := f["root"]; !ok {
		t.Error("a file with syntax errors still has its partial tree")
	}
}

func TestParseOfUnreadableFile(t *testing.T) {
	a := ask(t, map[string]interface{}{"op": "parse", "files": []string{"/nonexistent/a.go"}})
	f := a["files"].([]interface{})[0].(map[string]interface{})
	if _, ok := f["root"]; ok || len(errorTexts(f["errors"])) != 1 {
		t.Errorf("file = %v", f)
	}
}

// Only regular files up to the limit are read: a FIFO would block the helper
// until its deadline, a huge file would cost time and memory out of proportion.
func TestParseReadsOnlyRegularFilesWithinTheLimit(t *testing.T) {
	dir := t.TempDir()
	fifo := filepath.Join(dir, "pipe.go")
	if err := syscall.Mkfifo(fifo, 0o600); err != nil {
		t.Fatal(err)
	}
	large := filepath.Join(dir, "large.go")
	if err := os.WriteFile(large, []byte("package p\n"+strings.Repeat("// filler\n", 100)), 0o600); err != nil {
		t.Fatal(err)
	}
	for _, c := range []struct {
		file, want string
	}{
		{fifo, "not a regular file"},
		{dir, "not a regular file"},
		{"/dev/zero", "not a regular file"},
		{large, "larger than the limit of 500 bytes"},
	} {
		done := make(chan map[string]interface{}, 1)
		go func() {
			done <- ask(t, map[string]interface{}{"op": "parse", "files": []string{c.file}, "maxFileSize": 500})
		}()
		select {
		case a := <-done:
			f := a["files"].([]interface{})[0].(map[string]interface{})
			errs := errorTexts(f["errors"])
			if _, ok := f["root"]; ok || len(errs) != 1 || !strings.Contains(errs[0], c.want) {
				t.Errorf("%s: file = %v", c.file, f)
			}
		case <-time.After(60 * time.Second):
			t.Fatalf("%s: the parse does not end", c.file)
		}
	}
	a := ask(t, map[string]interface{}{"op": "parse", "files": []string{large}})
	if f := a["files"].([]interface{})[0].(map[string]interface{}); f["root"] == nil {
		t.Errorf("within the default limit: file = %v", f)
	}
}

// An import of a GOPATH package reads neither its files above the limit nor those
// that are no regular files; the package loads from the rest.
func TestLoadImportsGOPATHPackagesWithoutUnreadableFiles(t *testing.T) {
	g := t.TempDir()
	write := func(rel, content string) string {
		path := filepath.Join(g, "src", rel)
		if err := os.MkdirAll(filepath.Dir(path), 0o755); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(path, []byte(content), 0o600); err != nil {
			t.Fatal(err)
		}
		return path
	}
	write("p/small.go", "package p\n\nfunc Small() int { return 2 }\n")
	write("p/big.go", "package p\n\n"+strings.Repeat("// filler\n", 30)+"func Small() int { return 3 }\n")
	if err := syscall.Mkfifo(filepath.Join(g, "src", "p", "pipe.go"), 0o600); err != nil {
		t.Fatal(err)
	}
	q := write("q/q.go", "package q\n\nimport \"p\"\n\nvar Q = p.Small()\n")
	done := make(chan map[string]interface{}, 1)
	go func() {
		done <- ask(t, map[string]interface{}{"op": "load", "gopath": g, "noSyntax": true, "maxFileSize": 200,
			"packages": []packageSpec{{Path: "q", Files: []string{q}}}})
	}()
	select {
	case a := <-done:
		if e, ok := a["loadError"]; ok {
			t.Fatalf("loadError = %v", e)
		}
		// big.go redeclares Small: read, it would be a type error of p.
		if r := errorTexts(a["reported"]); len(r) != 0 {
			t.Errorf("reported = %q", r)
		}
	case <-time.After(60 * time.Second):
		t.Fatal("the load does not end")
	}
}

func TestLineDirectivesAreSent(t *testing.T) {
	g := gopath(t)
	a := ask(t, map[string]interface{}{"op": "parse", "files": []string{g + "/src/corner/corner.go"}})
	f := a["files"].([]interface{})[0].(map[string]interface{})
	infos, _ := json.Marshal(f["lineInfos"])
	want := fmt.Sprintf(`[{"column":5,"filename":"%s/src/corner/renamed.go","line":100,"offset":149},{"column":0,"filename":"","line":7,"offset":170}]`, g)
	if string(infos) != want {
		t.Errorf("lineInfos = %s, want %s", infos, want)
	}
}

func TestMalformedAndUnknownRequests(t *testing.T) {
	for _, c := range []struct{ line, want string }{
		{`{"id":`, "malformed request"},
		{`{"id":3,"op":"dance"}`, `unknown operation "dance"`},
	} {
		var a map[string]interface{}
		if err := json.Unmarshal(handleLine([]byte(c.line)), &a); err != nil {
			t.Fatal(err)
		}
		if e, _ := a["error"].(string); !strings.Contains(e, c.want) {
			t.Errorf("%s: error = %q", c.line, e)
		}
	}
}

// goroot returns GOROOT/src of the Go that runs the tests.
func gorootSrc() string {
	src, _ := filepath.EvalSymlinks(filepath.Join(runtime.GOROOT(), "src"))
	return src
}

// corpus returns up to n Go files of GOROOT/src, spread over the tree.
func corpus(t *testing.T, n int) []string {
	var all []string
	filepath.Walk(gorootSrc(), func(p string, info os.FileInfo, err error) error {
		if err == nil && !info.IsDir() && strings.HasSuffix(p, ".go") {
			all = append(all, p)
		}
		return nil
	})
	sort.Strings(all)
	if n >= len(all) {
		return all
	}
	var out []string
	for i := 0; i < n; i++ {
		out = append(out, all[i*len(all)/n])
	}
	return out
}

func TestFormatEqualsGofmt(t *testing.T) {
	gofmt, err := exec.LookPath("gofmt")
	if err != nil {
		t.Skip("no gofmt")
	}
	for _, file := range corpus(t, 150) {
		want, err := exec.Command(gofmt, file).Output()
		a := map[string]interface{}{}
		json.Unmarshal(handleLine([]byte(fmt.Sprintf(`{"op":"format","file":%q}`, file))), &a)
		if err != nil {
			if _, ok := a["formatError"]; !ok {
				t.Errorf("%s: gofmt fails, format does not", file)
			}
			continue
		}
		var got []byte
		if s, ok := a["output"].(string); ok {
			json.Unmarshal([]byte(fmt.Sprintf("%q", s)), &got)
		}
		if !bytes.Equal(got, want) {
			t.Errorf("%s: format differs from gofmt (%v)", file, a["formatError"])
		}
	}
}

// The listing of the Go side must be stable and must list every position
// field; the C++ model is compared against it.
func TestCheckAcceptsOwnListing(t *testing.T) {
	g := gopath(t)
	files := []string{g + "/src/corner/corner.go", g + "/src/hello/hello.go"}
	first := ask(t, map[string]interface{}{"op": "check", "files": files, "listing": ""})
	if first["ok"] != false {
		t.Fatal("an empty listing was accepted")
	}
	// Rebuild the listing from the Go side and check it passes.
	var b strings.Builder
	fset := token.NewFileSet()
	for _, f := range parseRequestFiles(fset, &request{Files: files}) {
		writeListing(&b, f.tf, f.file)
	}
	second := ask(t, map[string]interface{}{"op": "check", "files": files, "listing": b.String()})
	if second["ok"] != true {
		t.Errorf("own listing rejected: %v", second)
	}
	if !strings.Contains(b.String(), "renamed.go:100:5/") {
		t.Error("listing lacks the directive's position")
	}
}

// TestWholeTrees parses and loads all of GOROOT/src and the corpus GOPATH's src
// (the vendored modules of the Go tools). It takes minutes, so it runs only when
// KELVATRIX_GO_CORPUS is set.
func TestWholeTrees(t *testing.T) {
	if os.Getenv("KELVATRIX_GO_CORPUS") == "" {
		t.Skip("set KELVATRIX_GO_CORPUS=1 to parse and load whole trees")
	}
	for _, root := range []string{gorootSrc(), filepath.Join(os.Getenv("KVX_GO_CORPUS_GOPATH"), "src")} {
		root, _ = filepath.EvalSymlinks(root)
		dirs := map[string][]string{}
		filepath.Walk(root, func(p string, info os.FileInfo, err error) error {
			if err == nil && !info.IsDir() && strings.HasSuffix(p, ".go") {
				dirs[filepath.Dir(p)] = append(dirs[filepath.Dir(p)], p)
			}
			return nil
		})
		var names []string
		for d := range dirs {
			names = append(names, d)
		}
		sort.Strings(names)
		parsed, loaded := 0, 0
		var batch []packageSpec
		flush := func() {
			line, _ := json.Marshal(map[string]interface{}{"op": "load", "gopath": filepath.Dir(root), "packages": batch})
			out := handleLine(line)
			if !json.Valid(out) || bytes.Contains(out[:min(len(out), 200)], []byte(`"error":"helper panic`)) {
				t.Errorf("load of %s..: %.500s", batch[0].Path, out)
			}
			loaded += len(batch)
			batch = nil
		}
		for _, d := range names {
			line, _ := json.Marshal(map[string]interface{}{"op": "parse", "files": dirs[d]})
			if out := handleLine(line); !json.Valid(out) || bytes.HasPrefix(out, []byte(`{"id":0,"error"`)) {
				t.Errorf("parse of %s: %.500s", d, out)
			}
			parsed += len(dirs[d])
			rel, _ := filepath.Rel(root, d)
			batch = append(batch, packageSpec{Path: filepath.ToSlash(rel), Files: dirs[d]})
			if len(batch) == 40 {
				flush()
			}
		}
		if len(batch) > 0 {
			flush()
		}
		t.Logf("%s: parsed %d files, loaded %d directories", root, parsed, loaded)
	}
}

func min(a, b int) int {
	if a < b {
		return a
	}
	return b
}
