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
