package a

import (
	"fmt"
	"github.com/stretchr/testify/assert"
	"testing"
)

func TestAdd(t *testing.T) {
	fmt.Println("add")
	assert.Equal(t, 3, Add(1, 2))
	assert.Equal(t, 4, Add(2, 2))
	assert.Equal(t, 5, Add(2, 3))
}
