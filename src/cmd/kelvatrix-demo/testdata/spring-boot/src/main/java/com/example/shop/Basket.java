package com.example.shop;

import java.util.ArrayList;
import java.util.List;

public class Basket {
    private final List<String> lines = new ArrayList<>();
    private String owner;

    public List<String> getLines() {
        return lines;
    }

    public String getOwner() {
        return owner;
    }

    public void setOwner(String owner) {
        this.owner = owner;
    }

    public int add(String line) {
        if (line == null) {
            return lines.size();
        }
        lines.add(line);
        return lines.size();
    }
}
