package y

import (
	"example.com/yaml.v3"
	_ "example.com/yaml.v3"
	yy "example.com/yaml.v3"
	"testing"
)

func TestNames(t *testing.T) {
	if yaml.Name != yy.Name {
		t.Fail()
	}
}
