package main

import (
	"os"
	"path/filepath"
	"strings"
	"testing"
)

func writeTree(t *testing.T, root string, files map[string]string) {
	t.Helper()
	for name, content := range files {
		path := filepath.Join(root, name)
		if err := os.MkdirAll(filepath.Dir(path), 0o755); err != nil {
			t.Fatal(err)
		}
		if err := os.WriteFile(path, []byte(content), 0o644); err != nil {
			t.Fatal(err)
		}
	}
}

// lookupAt finds the lookup entry of the identifier that starts at the text's
// first occurrence after the marker in the file's source.
func lookupAt(t *testing.T, file map[string]interface{}, source, marker string) []interface{} {
	t.Helper()
	at := strings.Index(source, marker)
	if at < 0 {
		t.Fatalf("no %q", marker)
	}
	for _, l := range file["lookups"].([]interface{}) {
		entry := l.([]interface{})
		if int(entry[0].(float64)) == at {
			return entry
		}
	}
	t.Fatalf("no lookup at %q (offset %d)", marker, at)
	return nil
}

func TestPackagesLoadsTestsWithScopeLookups(t *testing.T) {
	root := t.TempDir()
	const test = "package a_test\n\nimport (\n\t\"a\"\n\t\"strings\"\n\t\"gopkg.in/yaml.v3\"\n\t_ \"fmt\"\n)\n\n" +
		"func TestX() {\n\tx = a.Exported()\n\t_ = yaml.Marshal\n\tvar y int\n\ty += undeclared\n\t_ = y\n}\n"
	writeTree(t, root, map[string]string{
		"src/a/a.go":      "package a\n\nfunc compute() int { return 1 }\n\nfunc Exported() int { return compute() }\n",
		"src/a/a_test.go": test,
	})
	t.Setenv("GOPATH", root+":"+os.Getenv("KVX_GO_TESTING_GOPATH"))
	a := ask(t, map[string]interface{}{"id": 1, "op": "packages", "dir": filepath.Join(root, "src/a")})
	if e, ok := a["loadError"]; ok {
		t.Fatalf("load error: %v", e)
	}
	var testFile map[string]interface{}
	names := map[string]bool{}
	for _, p := range a["packages"].([]interface{}) {
		pkg := p.(map[string]interface{})
		names[pkg["id"].(string)] = true
		for _, f := range pkg["files"].([]interface{}) {
			file := f.(map[string]interface{})
			if strings.HasSuffix(file["name"].(string), "a_test.go") {
				testFile = file
			}
		}
	}
	// The package, the external test package and the test main.
	for _, id := range []string{"a", "a_test [a.test]", "a.test"} {
		if !names[id] {
			t.Errorf("package %q missing in %v", id, names)
		}
	}
	if testFile == nil {
		t.Fatal("no test file")
	}
	cases := []struct {
		marker, kind, name string
	}{
		{"a.Exported", "package", "a"},
		{"yaml.Marshal", "package", "yaml"},
		{"x = a", "", ""},
		{"y +=", "var", ""},
		{"undeclared", "", ""},
	}
	for _, c := range cases {
		entry := lookupAt(t, testFile, test, c.marker)
		if entry[1] != true || entry[2] != c.kind || entry[3] != c.name {
			t.Errorf("%s: lookup %v, want scope found, %q, %q", c.marker, entry, c.kind, c.name)
		}
	}
	// The name each import binds: yaml.v3 binds yaml, the blank import none.
	var bound []string
	for _, i := range testFile["imports"].([]interface{}) {
		bound = append(bound, i.([]interface{})[1].(string))
	}
	if strings.Join(bound, ",") != "a,strings,yaml,_" {
		t.Errorf("imports bind %v", bound)
	}
}

func TestPackagesOfAMissingDirectory(t *testing.T) {
	a := ask(t, map[string]interface{}{"id": 1, "op": "packages", "dir": filepath.Join(t.TempDir(), "none")})
	if _, ok := a["loadError"]; !ok {
		if len(a["packages"].([]interface{})) != 0 {
			t.Errorf("packages of a missing directory: %v", a["packages"])
		}
	}
}
