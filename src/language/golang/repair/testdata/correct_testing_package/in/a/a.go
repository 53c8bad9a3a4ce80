package a

func compute() int { return 1 }

// Exported is used by both tests.
func Exported() int { return compute() + 1 }
