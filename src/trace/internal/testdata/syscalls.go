// Writes an execution trace of goroutines that block in system calls (pipes and
// sleeps) and on the network poller to the path given as the first argument.
package main

import (
	"net"
	"os"
	"runtime/trace"
	"sync"
	"syscall"
	"time"
)

func main() {
	f, err := os.Create(os.Args[1])
	if err != nil {
		panic(err)
	}
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	var wg sync.WaitGroup
	for i := 0; i < 4; i++ {
		wg.Add(1)
		go func() {
			defer wg.Done()
			var fds [2]int
			if err := syscall.Pipe(fds[:]); err != nil {
				panic(err)
			}
			go func() {
				time.Sleep(2 * time.Millisecond)
				syscall.Write(fds[1], []byte("x"))
			}()
			buf := make([]byte, 1)
			syscall.Read(fds[0], buf) // blocks in the system call
			syscall.Close(fds[0])
			syscall.Close(fds[1])
		}()
	}
	ln, err := net.Listen("tcp", "127.0.0.1:0")
	if err != nil {
		panic(err)
	}
	wg.Add(1)
	go func() {
		defer wg.Done()
		c, err := ln.Accept()
		if err != nil {
			panic(err)
		}
		buf := make([]byte, 5)
		c.Read(buf)
		c.Close()
	}()
	c, err := net.Dial("tcp", ln.Addr().String())
	if err != nil {
		panic(err)
	}
	time.Sleep(time.Millisecond)
	c.Write([]byte("hello"))
	wg.Wait()
	c.Close()
	ln.Close()
	trace.Stop()
	if err := f.Close(); err != nil {
		panic(err)
	}
}
