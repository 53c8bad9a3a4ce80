package agreement;

/** Integer's and Long's rotations, by distances below zero and beyond the width too, and their byte reversals. */
public class Bits {
    // The operands are offset so that the solver's usual 0 and -1 still show each rotation.
    public static int left(int i, int distance) {
        if (distance < -40 || distance > 70) {
            return 0;
        }
        int r = Integer.rotateLeft(0x12345678 + i, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 32) {
            return r;
        }
        return r;
    }

    public static int right(int i, int distance) {
        if (distance < -40 || distance > 70) {
            return 0;
        }
        int r = Integer.rotateRight(0x12345678 + i, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 32) {
            return r;
        }
        return r;
    }

    public static long longLeft(long l, int distance) {
        if (distance < -70 || distance > 140) {
            return 0;
        }
        long r = Long.rotateLeft(0x123456789abcdef0L + l, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 64) {
            return r;
        }
        return r;
    }

    public static long longRight(long l, int distance) {
        if (distance < -70 || distance > 140) {
            return 0;
        }
        long r = Long.rotateRight(0x123456789abcdef0L + l, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 64) {
            return r;
        }
        return r;
    }

    public static int fixed(int i) {
        int k = 0x12345678 + i;
        return Integer.rotateLeft(k, -5) ^ Integer.rotateRight(k, 32) ^ Integer.rotateLeft(k, 33);
    }

    public static long mixed(long k) {
        // As a hash mixes its blocks.
        k *= 0x87c37b91114253d5L;
        k = Long.rotateLeft(k, 31);
        return k * 0x4cf5ad432745937fL;
    }

    public static int swapped(int i) {
        // Offset so that the solver's usual 0 and -1 still show the order of the bytes.
        return Integer.reverseBytes(0x12345678 + i);
    }

    public static long longSwapped(long l) {
        return Long.reverseBytes(0x123456789abcdef0L + l);
    }
}
