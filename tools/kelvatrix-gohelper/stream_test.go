package main

import (
	"bufio"
	"encoding/json"
	"fmt"
	"os"
	"path/filepath"
	"reflect"
	"sort"
	"testing"
)

// texts are the records' kinds, names and strings, sorted.
func texts(records []interface{}) []string {
	var out []string
	for _, r := range records {
		m := r.(map[string]interface{})
		out = append(out, fmt.Sprint(m["kind"], m["name"], m["string"], m["pkg"]))
	}
	sort.Strings(out)
	return out
}

// serveLines runs the serving loop over one request and returns its output lines.
func serveLines(t *testing.T, req interface{}) [][]byte {
	t.Helper()
	line, _ := json.Marshal(req)
	inR, inW, _ := os.Pipe()
	outR, outW, _ := os.Pipe()
	go func() {
		inW.Write(append(line, '\n'))
		inW.Close()
	}()
	done := make(chan struct{})
	go func() {
		serve(inR, outW)
		outW.Close()
		close(done)
	}()
	var lines [][]byte
	sc := bufio.NewScanner(outR)
	sc.Buffer(nil, 1<<30)
	for sc.Scan() {
		lines = append(lines, append([]byte(nil), sc.Bytes()...))
	}
	<-done
	return lines
}

func TestStreamedLoadEqualsTheWholeAnswer(t *testing.T) {
	g := gopath(t)
	req := map[string]interface{}{"id": 3, "op": "load", "gopath": g, "allPackages": true,
		"packages": []packageSpec{{Path: "hello", Files: []string{g + "/src/hello/hello.go"}}}}
	whole := serveLines(t, req)
	req["stream"] = true
	streamed := serveLines(t, req)
	if len(whole) != 1 || len(streamed) < 3 {
		t.Fatalf("%d whole and %d streamed lines", len(whole), len(streamed))
	}
	var want map[string]interface{}
	json.Unmarshal(whole[0], &want)
	// Each package's files a line each with the records it added, then the package
	// and the records it added, then the rest.
	var packages, types, objects, files []interface{}
	for _, l := range streamed[:len(streamed)-1] {
		var m map[string]interface{}
		if err := json.Unmarshal(l, &m); err != nil {
			t.Fatal(err)
		}
		if f, ok := m["file"]; ok {
			files = append(files, f)
			types = append(types, m["types"].([]interface{})...)
			objects = append(objects, m["objects"].([]interface{})...)
			continue
		}
		pkg := m["package"].(map[string]interface{})
		if len(pkg["files"].([]interface{})) != 0 {
			t.Errorf("package %v repeats its files", pkg["path"])
		}
		pkg["files"], files = files, nil
		packages = append(packages, pkg)
		types = append(types, m["types"].([]interface{})...)
		objects = append(objects, m["objects"].([]interface{})...)
	}
	var last map[string]interface{}
	json.Unmarshal(streamed[len(streamed)-1], &last)
	if len(last["packages"].([]interface{})) != 0 {
		t.Errorf("the answer repeats packages")
	}
	types = append(types, last["types"].([]interface{})...)
	objects = append(objects, last["objects"].([]interface{})...)
	// Streaming interns records in another order, so ids may differ; the records
	// themselves are the same.
	if len(packages) != len(want["packages"].([]interface{})) || len(files) != 0 {
		t.Errorf("%d packages streamed, want %d; %d files after the last", len(packages),
			len(want["packages"].([]interface{})), len(files))
	}
	for i, p := range packages {
		got, whole := p.(map[string]interface{}), want["packages"].([]interface{})[i].(map[string]interface{})
		if got["path"] != whole["path"] || len(got["files"].([]interface{})) != len(whole["files"].([]interface{})) {
			t.Errorf("package %v with %d files streamed, want %v with %d", got["path"], len(got["files"].([]interface{})),
				whole["path"], len(whole["files"].([]interface{})))
		}
	}
	for key, got := range map[string][]interface{}{"types": types, "objects": objects} {
		if !reflect.DeepEqual(texts(got), texts(want[key].([]interface{}))) {
			t.Errorf("streamed %s differ", key)
		}
	}
	if !reflect.DeepEqual(last["reported"], want["reported"]) || last["id"] != want["id"] {
		t.Errorf("answer %v, want %v", last["reported"], want["reported"])
	}
}

func TestStreamedLintSendsEveryPackagesFileNamesFirst(t *testing.T) {
	root, err := filepath.Abs("testdata/lint")
	if err != nil {
		t.Fatal(err)
	}
	cwd, _ := os.Getwd()
	defer os.Chdir(cwd) // the request changes into its directory
	lines := serveLines(t, map[string]interface{}{
		"id": 4, "op": "lint", "gopath": root, "dir": filepath.Join(root, "src/lintme"),
		"patterns": []string{"./..."}, "stream": true,
	})
	if len(lines) < 3 {
		t.Fatalf("%d lines", len(lines))
	}
	var first map[string]map[string]interface{}
	if err := json.Unmarshal(lines[0], &first); err != nil || first["head"] == nil {
		t.Fatalf("first line %s", lines[0])
	}
	head := first["head"]
	if head["goroot"] == "" {
		t.Errorf("head without GOROOT")
	}
	names := map[string]interface{}{}
	for _, p := range head["packages"].([]interface{}) {
		m := p.(map[string]interface{})
		names[m["path"].(string)] = m["fileNames"]
	}
	streamed := 0
	for _, l := range lines[1 : len(lines)-1] {
		var m map[string]map[string]interface{}
		json.Unmarshal(l, &m)
		if m["file"] != nil { // a linted package's files come ahead of it
			continue
		}
		pkg := m["package"]
		streamed++
		if !reflect.DeepEqual(names[pkg["path"].(string)], pkg["fileNames"]) {
			t.Errorf("%s: head names %v, package names %v", pkg["path"], names[pkg["path"].(string)], pkg["fileNames"])
		}
	}
	if streamed != len(names) || names["fmt"] == nil {
		t.Errorf("%d packages streamed, %d in the head", streamed, len(names))
	}
}
