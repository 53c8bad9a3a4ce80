module kelvatrix-gohelper

go 1.26.0

require (
	github.com/kisielk/gotool v1.0.0
	golang.org/x/tools v0.52.0
)

require (
	golang.org/x/mod v0.42.0 // indirect
	golang.org/x/sync v0.24.0 // indirect
)
