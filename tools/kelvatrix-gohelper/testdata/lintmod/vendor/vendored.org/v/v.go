// Package v is vendored.
package v

// Two is imported.
const Two = 2
