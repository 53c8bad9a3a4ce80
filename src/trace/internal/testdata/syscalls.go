// Writes an execution trace of goroutines that block in system calls (pipes and
// sleeps, one already blocked when tracing starts), on the network poller, in a
// select and on a condition variable to the path given as the first argument.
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
	var early [2]int
	if err := syscall.Pipe(early[:]); err != nil {
		panic(err)
	}
	earlyDone := make(chan bool)
	go func() {
		buf := make([]byte, 1)
		syscall.Read(early[0], buf)
		earlyDone <- true
	}()
	time.Sleep(10 * time.Millisecond)
	if err := trace.Start(f); err != nil {
		panic(err)
	}
	syscall.Write(early[1], []byte("x"))
	<-earlyDone

	var mu sync.Mutex
	cond := sync.NewCond(&mu)
	ready := false
	a, b := make(chan int), make(chan int)
	go func() {
		mu.Lock()
		for !ready {
			cond.Wait()
		}
		mu.Unlock()
		time.Sleep(time.Millisecond)
		b <- 1
	}()
	go func() {
		time.Sleep(time.Millisecond)
		mu.Lock()
		ready = true
		cond.Broadcast()
		mu.Unlock()
	}()
	select {
	case <-a:
	case <-b:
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
