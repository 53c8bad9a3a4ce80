package agreement;

import java.util.ArrayList;

/** The model ArrayList through variables of its own class. */
public class ListBasics {
    public static int count(String s, String t) {
        ArrayList<String> values = new ArrayList<>();
        values.add(s);
        values.add(t);
        return values.size();
    }

    public static boolean empty(boolean fill) {
        ArrayList<String> values = new ArrayList<>();
        if (fill) {
            values.add("x");
        }
        return values.isEmpty();
    }

    public static boolean holds(String s, String t) {
        ArrayList<String> values = new ArrayList<>();
        values.add(s);
        return values.contains(t);
    }

    public static int position(int i) {
        ArrayList<Integer> values = new ArrayList<>();
        values.add(3);
        values.add(i);
        return values.indexOf(4);
    }

    public static int removed(int i) {
        ArrayList<String> values = new ArrayList<>();
        values.add("x");
        values.add("y");
        values.remove(i);
        return values.size();
    }

    public static boolean replaced(int i) {
        ArrayList<String> values = new ArrayList<>();
        values.add("x");
        values.set(i, "y");
        return values.contains("y");
    }
}
