package agreement;

/** Integer's and Long's rotations, by distances below zero and beyond the width too, and their byte reversals. */
public class Bits {
    public static int left(int i, int distance) {
        // Both end bits set, so that every rotation shows.
        if (i >= 0 || (i & 1) == 0) {
            return 0;
        }
        if (distance < -40 || distance > 70) {
            return 0;
        }
        int r = Integer.rotateLeft(i, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 32) {
            return r;
        }
        return r;
    }

    public static int right(int i, int distance) {
        // Both end bits set, so that every rotation shows.
        if (i >= 0 || (i & 1) == 0) {
            return 0;
        }
        if (distance < -40 || distance > 70) {
            return 0;
        }
        int r = Integer.rotateRight(i, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 32) {
            return r;
        }
        return r;
    }

    public static long longLeft(long l, int distance) {
        // Both end bits set, so that every rotation shows.
        if (l >= 0 || (l & 1) == 0) {
            return 0;
        }
        if (distance < -70 || distance > 140) {
            return 0;
        }
        long r = Long.rotateLeft(l, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 64) {
            return r;
        }
        return r;
    }

    public static long longRight(long l, int distance) {
        // Both end bits set, so that every rotation shows.
        if (l >= 0 || (l & 1) == 0) {
            return 0;
        }
        if (distance < -70 || distance > 140) {
            return 0;
        }
        long r = Long.rotateRight(l, distance);
        if (distance < 0) {
            return r;
        }
        if (distance >= 64) {
            return r;
        }
        return r;
    }

    public static int fixed(int i) {
        if (i == 0) {
            return 0;
        }
        return Integer.rotateLeft(i, -5) ^ Integer.rotateRight(i, 32) ^ Integer.rotateLeft(i, 33);
    }

    public static long mixed(long k) {
        // As a hash mixes its blocks.
        k *= 0x87c37b91114253d5L;
        k = Long.rotateLeft(k, 31);
        return k * 0x4cf5ad432745937fL;
    }

    public static int swapped(int i) {
        if (i > 0 || (i & 0xff) == 0) {
            return 0;
        }
        return Integer.reverseBytes(i);
    }

    public static long longSwapped(long l) {
        if (l > 0 || (l & 0xff) == 0) {
            return 0;
        }
        return Long.reverseBytes(l);
    }
}
