// Writes an execution trace of at least the number of bytes given as the second
// argument to the path given as the first: pairs of goroutines hand each other
// freshly allocated buffers, so the trace is dense with scheduling, heap and
// collection events.
package main

import (
	"os"
	"runtime/trace"
	"strconv"
	"sync"
	"sync/atomic"
	"time"
)

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	target, err := strconv.ParseInt(os.Args[2], 10, 64)
	if err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	var stop atomic.Bool
	var wg sync.WaitGroup
	for w := 0; w < 8; w++ {
		ch := make(chan []byte)
		wg.Add(2)
		go func() {
			defer wg.Done()
			defer close(ch)
			for i := 0; !stop.Load(); i++ {
				ch <- make([]byte, 32+i%512)
			}
		}()
		go func() {
			defer wg.Done()
			var keep [64][]byte
			i := 0
			for b := range ch {
				keep[i%len(keep)] = b
				i++
			}
		}()
	}
	for {
		time.Sleep(50 * time.Millisecond)
		if st, err := f.Stat(); err == nil && st.Size() >= target {
			break
		}
	}
	stop.Store(true)
	wg.Wait()
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
