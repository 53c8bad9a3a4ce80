// Writes an execution trace with nested user tasks, regions and logs and one forced
// collection to the path given as the first argument. tasks.trace was made by it.
package main

import (
	"context"
	"os"
	"runtime"
	"runtime/trace"
	"sync"
)

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	ctx, outer := trace.NewTask(context.Background(), "outer")
	trace.Log(ctx, "phase", "begin")
	var wg sync.WaitGroup
	for i := 0; i < 8; i++ {
		wg.Add(1)
		go func(i int) {
			defer wg.Done()
			c, inner := trace.NewTask(ctx, "inner task")
			trace.WithRegion(c, "work", func() {
				trace.Logf(c, "step", "value %d \"quoted\" \\ ü", i)
				trace.WithRegion(c, "nested", func() {})
			})
			inner.End()
		}(i)
	}
	wg.Wait()
	runtime.GC()
	trace.Log(ctx, "", "")
	trace.Log(context.Background(), "no task", "outside")
	outer.End()
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
