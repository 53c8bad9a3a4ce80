package com.acme;

public class Calc {
    public static int max(int a, int b) {
        if (a > b) {
            return a;
        }
        return b;
    }

    public static int divide(int a, int b) {
        if (b == 0) {
            throw new IllegalArgumentException("division by zero");
        }
        return a / b;
    }

    public int clamp(int x) {
        if (x < 0) {
            return 0;
        }
        return x;
    }
}
