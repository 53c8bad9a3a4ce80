// Package testing names the libraries that generated Go tests may import. The
// build vendors them, with what they need, into the GOPATH that runs those tests.
package testing

import (
	_ "github.com/stretchr/testify/assert"
	_ "github.com/stretchr/testify/mock"
	_ "github.com/stretchr/testify/require"
	_ "github.com/stretchr/testify/suite"
)
