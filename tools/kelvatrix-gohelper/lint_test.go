package main

import (
	"os"
	"path/filepath"
	"strings"
	"testing"
)

func TestLintLoadsPackagesWithTestsAndFakesC(t *testing.T) {
	root, err := filepath.Abs("testdata/lint")
	if err != nil {
		t.Fatal(err)
	}
	cwd, _ := os.Getwd()
	defer os.Chdir(cwd) // the request changes into its directory
	a := ask(t, map[string]interface{}{
		"op": "lint", "gopath": root, "dir": filepath.Join(root, "src/lintme"),
		"patterns": []string{"./...", "./nothing/...", "nosuch/pkg"},
	})
	if got := a["expansion"].(string); !strings.Contains(got, `warning: "./nothing/..." matched no packages`) {
		t.Errorf("expansion output %q", got)
	}
	ie := a["importErrors"].([]interface{})
	if len(ie) != 1 || ie[0].(map[string]interface{})["path"] != "nosuch/pkg" {
		t.Errorf("import errors %v", ie)
	}
	var linted []string
	errs := map[string]int{}
	for _, p := range a["packages"].([]interface{}) {
		pkg := p.(map[string]interface{})
		if pkg["initial"].(bool) {
			linted = append(linted, pkg["path"].(string))
			errs[pkg["path"].(string)] = len(pkg["errors"].([]interface{}))
		}
	}
	want := "lintme_test lintme lintme/cgo lintme/sub"
	if strings.Join(linted, " ") != want {
		t.Errorf("linted %v, want %s", linted, want)
	}
	if errs["lintme/cgo"] != 0 || errs["lintme/sub"] != 1 {
		t.Errorf("errors by package %v", errs)
	}
}

func TestLintResolvesModulePathAndVendorWithoutGOPATH(t *testing.T) {
	root, err := filepath.Abs("testdata/lintmod")
	if err != nil {
		t.Fatal(err)
	}
	cwd, _ := os.Getwd()
	defer os.Chdir(cwd)
	a := ask(t, map[string]interface{}{
		"op": "lint", "gopath": t.TempDir(), "dir": root, "patterns": []string{"./..."},
	})
	if le, ok := a["loadError"]; ok {
		t.Fatalf("load error %v", le)
	}
	var linted []string
	for _, p := range a["packages"].([]interface{}) {
		pkg := p.(map[string]interface{})
		if n := len(pkg["errors"].([]interface{})); n != 0 {
			t.Errorf("%s has %d errors: %v", pkg["path"], n, pkg["errors"])
		}
		if pkg["initial"].(bool) {
			linted = append(linted, pkg["path"].(string))
		}
	}
	if got := strings.Join(linted, " "); got != "example.com/lintmod example.com/lintmod/sub" {
		t.Errorf("linted %s", got)
	}
}
