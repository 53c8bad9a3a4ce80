package agreement;

import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.PriorityQueue;
import java.util.function.IntBinaryOperator;
import java.util.function.ToIntFunction;

/**
 * Lambdas written as call arguments, typed by the parameter's functional interface, and
 * type arguments of generic methods and diamonds inferred from the arguments or the target.
 */
public class LambdaArguments {
    public static int sortedDown(int a, int b, int c) {
        if (a < -9 || a > 9 || b < -9 || b > 9 || c < -9 || c > 9) {
            return 0;
        }
        List<Integer> values = new ArrayList<>();
        values.add(a);
        values.add(b);
        values.add(c);
        values.sort((x, y) -> Integer.compare(y, x));
        return values.get(0) * 100 + values.get(2);
    }

    public static int combined(int a, int b) {
        if (a < -99 || a > 99 || b < -99 || b > 99) {
            return 0;
        }
        int offset = 3;
        return apply((x, y) -> x * y + offset, a, b);
    }

    private static int apply(IntBinaryOperator f, int a, int b) {
        return f.applyAsInt(a, b) - 1;
    }

    public static String byLengthInferred(int n) {
        if (n < 0 || n > 1) {
            return "";
        }
        List<String> words = new ArrayList<>();
        words.add("pear");
        words.add("fig");
        if (n > 0) {
            words.add("a");
        }
        ToIntFunction<String> length = s -> s.length();
        Comparator<String> shortFirst = Comparator.comparingInt(length);
        words.sort(shortFirst);
        return words.get(0) + words.get(words.size() - 1);
    }

    public static String byLengthFromTarget(int n) {
        if (n < 0 || n > 1) {
            return "";
        }
        List<String> words = new ArrayList<>();
        words.add("kiwi");
        words.add("banana");
        if (n > 0) {
            words.add("fig");
        }
        Comparator<String> shortFirst = Comparator.comparingInt(s -> s.length());
        words.sort(shortFirst);
        return words.get(0);
    }

    public static String byLengthInPlace(int n) {
        if (n < 0 || n > 1) {
            return "";
        }
        List<String> words = new ArrayList<>();
        words.add("plum");
        words.add("apple");
        if (n > 0) {
            words.add("kiwifruit");
        }
        words.sort(Comparator.comparingInt(s -> -s.length()));
        return words.get(0);
    }

    public static int largestFirst(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        Comparator<Integer> down = (x, y) -> Integer.compare(y, x);
        PriorityQueue<Integer> q = new PriorityQueue<>(down);
        q.add(a);
        q.add(b);
        return q.poll();
    }

    public static int smallestLast(int a, int b) {
        if (a < -9 || a > 9 || b < -9 || b > 9) {
            return 0;
        }
        PriorityQueue<Integer> q = new PriorityQueue<>((x, y) -> y - x);
        q.add(a);
        q.add(b);
        return q.poll() * 10 + q.size();
    }
}
