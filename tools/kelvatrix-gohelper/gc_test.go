package main

import (
	"math"
	"runtime"
	"runtime/debug"
	"runtime/metrics"
	"testing"
	"time"
)

func gcSettings() (percent, limit uint64) {
	s := []metrics.Sample{{Name: "/gc/gogc:percent"}, {Name: "/gc/gomemlimit:bytes"}}
	metrics.Read(s)
	return s[0].Value.Uint64(), s[1].Value.Uint64()
}

func TestCollectLateHandsOverAtTheFirstCollection(t *testing.T) {
	defer debug.SetMemoryLimit(debug.SetMemoryLimit(math.MaxInt64))
	defer debug.SetGCPercent(debug.SetGCPercent(100))
	collectLate(1 << 40)
	if p, l := gcSettings(); p != math.MaxUint64 || l != 1<<40 {
		t.Fatalf("before the first collection: GOGC %d, limit %d; want off below the limit", p, l)
	}
	for deadline := time.Now().Add(10 * time.Second); time.Now().Before(deadline); time.Sleep(10 * time.Millisecond) {
		runtime.GC()
		if p, l := gcSettings(); p == 200 && l == math.MaxInt64 {
			return
		}
	}
	p, l := gcSettings()
	t.Fatalf("after collections: GOGC %d, limit %d; want 200 and no limit", p, l)
}
