package agreement;

import java.util.ArrayDeque;
import java.util.Deque;
import java.util.LinkedList;
import java.util.PriorityQueue;
import java.util.Stack;

/** Stacks, deques, linked lists and priority queues as locals, results and inputs. */
public class Queues {
    public static int popped(int a) {
        Stack<Integer> stack = new Stack<>();
        stack.push(a);
        stack.push(2);
        return stack.pop() * 10 + stack.peek() + stack.search(a);
    }

    public static int emptyPop() {
        Stack<Integer> stack = new Stack<>();
        return stack.pop();
    }

    public static int nullInDeque(Integer v) {
        Deque<Integer> deque = new ArrayDeque<>();
        deque.push(v);
        return deque.pop();
    }

    public static int linkedEmpty(boolean first) {
        LinkedList<String> list = new LinkedList<>();
        if (first) {
            return list.getFirst().length();
        }
        return list.poll() == null ? 0 : 1;
    }

    public static Deque<Integer> recent(int a, int b) {
        Deque<Integer> deque = new ArrayDeque<>();
        deque.push(a);
        deque.push(b);
        return deque;
    }

    public static Stack<String> pushed(String s) {
        Stack<String> stack = new Stack<>();
        stack.push(s);
        stack.push("top");
        return stack;
    }

    public static PriorityQueue<Integer> heap(int a, int b, int c) {
        PriorityQueue<Integer> queue = new PriorityQueue<>();
        queue.add(a);
        queue.add(b);
        queue.add(c);
        return queue;
    }

    public static LinkedList<Integer> chain(int a) {
        LinkedList<Integer> list = new LinkedList<>();
        list.addFirst(a);
        list.addLast(a + 1);
        return list;
    }

    public static int depth(Stack<Integer> stack, ArrayDeque<Integer> deque) {
        if (stack == null || deque == null) {
            return -1;
        }
        stack.push(1);
        deque.offer(2);
        return stack.size() + deque.size();
    }

}
