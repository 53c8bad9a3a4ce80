// Package sub is imported by the module's root package.
package sub

// One is imported.
const One = 1
