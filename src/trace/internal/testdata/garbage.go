// Writes an execution trace of a program that allocates heavily on several
// goroutines, so that it holds many collections, sweeps and mark assists. The
// first argument is the output path, the optional second the number of rounds.
package main

import (
	"os"
	"runtime/trace"
	"strconv"
	"sync"
)

var sink [][]byte

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	rounds := 20
	if len(os.Args) > 2 {
		if rounds, err = strconv.Atoi(os.Args[2]); err != nil {
			panic(err)
		}
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	var mu sync.Mutex
	var wg sync.WaitGroup
	for w := 0; w < 8; w++ {
		wg.Add(1)
		go func(w int) {
			defer wg.Done()
			for r := 0; r < rounds; r++ {
				var local [][]byte
				for i := 0; i < 2000; i++ {
					local = append(local, make([]byte, 64+i%1024))
				}
				mu.Lock()
				sink = append(sink[:0], local[len(local)/2:]...)
				mu.Unlock()
				ch := make(chan int)
				go func() { ch <- len(local) }()
				<-ch
			}
		}(w)
	}
	wg.Wait()
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
