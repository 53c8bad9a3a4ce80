package agreement;

/** Printing through System.out, which leaves the result alone. */
public class Output {
    public static int logged(int x) {
        System.out.println("x is " + x);
        if (x > 10) {
            System.out.println(x);
            return 10;
        }
        return x;
    }
}
