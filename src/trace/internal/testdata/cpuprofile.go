// Writes an execution trace while the CPU profiler runs, so that the trace holds
// CPU samples. The first argument is the trace path, the second the profile path.
package main

import (
	"os"
	"runtime/pprof"
	"runtime/trace"
	"sync"
	"time"
)

var result uint64

func spin(d time.Duration) uint64 {
	var x uint64 = 1
	for start := time.Now(); time.Since(start) < d; {
		for i := 0; i < 1000; i++ {
			x = x*6364136223846793005 + 1442695040888963407
		}
	}
	return x
}

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	p, err := os.Create(os.Args[2])
	if err != nil {
		panic(err)
	}
	if err := pprof.StartCPUProfile(p); err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	var mu sync.Mutex
	var wg sync.WaitGroup
	for i := 0; i < 4; i++ {
		wg.Add(1)
		go func() {
			defer wg.Done()
			x := spin(150 * time.Millisecond)
			mu.Lock()
			result += x
			mu.Unlock()
		}()
	}
	wg.Wait()
	trace.Stop()
	pprof.StopCPUProfile()
	if err := f.Close(); err != nil {
		panic(err)
	}
	if err := p.Close(); err != nil {
		panic(err)
	}
}
