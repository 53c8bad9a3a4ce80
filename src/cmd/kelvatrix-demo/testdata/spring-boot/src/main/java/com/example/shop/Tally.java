package com.example.shop;

public class Tally {
    private String name;
    private int count;

    public String getName() {
        return name;
    }

    public void setName(String name) {
        this.name = name;
    }

    public int total() {
        return count;
    }
}
