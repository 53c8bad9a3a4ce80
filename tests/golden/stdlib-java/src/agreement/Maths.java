package agreement;

/** Math's double helpers and constants, and String's char arrays. */
public class Maths {
    public static double larger(double a, double b) {
        return Math.max(a, b);
    }

    public static double smaller(double a, double b) {
        return Math.min(a, b);
    }

    public static double magnitude(double a) {
        return Math.abs(a);
    }

    public static double circle(int r) {
        return Math.PI * r * r;
    }

    public static int floorDivision(int x, int y) {
        return Math.floorDiv(x, y);
    }

    public static int floorModulus(int x, int y) {
        return Math.floorMod(x, y);
    }

    public static int vowels(String s) {
        int n = 0;
        for (char c : s.toCharArray()) {
            if (c == 'a' || c == 'e') {
                n++;
            }
        }
        return n;
    }

    public static int lastAt(String s) {
        return s.lastIndexOf("ab");
    }

    public static double signedZeros(int which) {
        switch (which) {
            case 0:
                return Math.max(-0.0, 0.0);
            case 1:
                return Math.min(0.0, -0.0);
            case 2:
                return Math.abs(-0.0);
            case 3:
                return Math.max(-0.0, -0.0);
            default:
                return Math.min(2.5, -1.5) + Math.max(2.5, -1.5) + Math.abs(-3.0);
        }
    }
}
