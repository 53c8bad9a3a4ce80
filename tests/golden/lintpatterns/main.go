// Command lintpatterns prints what Go's regexp finds for the lint's comment
// patterns on a table of texts, one case per line: the issue-URL pattern, the
// pattern's name and the text (both quoted), a tab, and the submatches of
// FindStringSubmatch quoted and separated by spaces, or "nil" for no match.
//
// Regenerate (Go 1.19 from apt, standard library only):
//
//	GO111MODULE=off go run tests/golden/lintpatterns/main.go > tests/golden/lintpatterns/golden.txt
package main

import (
	"fmt"
	"regexp"
	"strconv"
	"strings"
)

func patterns(url string) [][2]string {
	return [][2]string{
		{"codeTagFormatRe", `^//(\s*)((?:FIXME|HACK|REMARK|TODO|WORKAROUND))(.+?)?(` + url + `)?(\s*)$`},
		{"codeTagsCaseInsensitiveRe", `(?i)^// (?:FIXME|HACK|REMARK|TODO|WORKAROUND)\b`},
		{"lineOrBlockComment", `^/(/|\*)\s*(.*)`},
		{"multipleSentencesRe", `^.*?\. [A-Z].*`},
		{"multipleSpacesRe", `\S\s\s+`},
		{"urlNotAtTheEndRe", url + `(.*)$`},
		{"urlAtTheEndRe", url + `$`},
	}
}

var urls = []string{"", `https://tracker\.example/-/issues/\d+`, `(https)://tracker\.example/(-)/issues/\d+`}

var texts = []string{
	"//", "// ", "// TODO Some text", "//  TODO two", "// TODO", "// TODOS x", "// todo lower", "// Todo mixed",
	"// tOdO\tx", "// REMARK text ", "// REMARK text\t", "// FIXME Fix https://tracker.example/-/issues/7",
	"// FIXME Fix  https://tracker.example/-/issues/7", "// HACK Fix https://tracker.example/-/issues/7 later",
	"// WORKAROUND x https://tracker.example/-/issues/7 \t", "// See https://tracker.example/-/issues/12",
	"/* block\nsecond line */", "/*\n  Name does\n*/", "//   Name does", "// Foo does this. Then that.",
	"// Foo\xe9. Bar", "// Foo\xe9\xe9. Bar", "// Foo e.g. Bar", "// Foo.  Bar", "// Foo. bar. Baz",
	"// Foo.\nBar", "// two  spaces", "//  lead", "// tail  ", "// a\t\tb", "// x\u00a0\u00a0y", "// \xff  \xfe",
	"// Kelvin \u212a", "// TODO \xe9 text", "// TODO\u00a0x", "// caf\u00e9. \u00c9t\u00e9",
}

func main() {
	for _, url := range urls {
		for _, p := range patterns(url) {
			re := regexp.MustCompile(p[1])
			for _, t := range texts {
				m := re.FindStringSubmatch(t)
				out := "nil"
				if m != nil {
					q := make([]string, len(m))
					for i, g := range m {
						q[i] = strconv.Quote(g)
					}
					out = strings.Join(q, " ")
				}
				fmt.Printf("%s %s %s\t%s\n", strconv.Quote(url), p[0], strconv.Quote(t), out)
			}
		}
	}
}
