package java.util;

/** Random numbers; the engine treats every result as unknown. */
public class Random {
    public Random() {
    }

    public Random(long seed) {
    }

    public int nextInt() {
        return 0;
    }

    public int nextInt(int bound) {
        if (bound <= 0) {
            throw new IllegalArgumentException("bound must be positive");
        }
        return 0;
    }

    public long nextLong() {
        return 0;
    }

    public boolean nextBoolean() {
        return false;
    }

    public double nextDouble() {
        return 0;
    }
}
