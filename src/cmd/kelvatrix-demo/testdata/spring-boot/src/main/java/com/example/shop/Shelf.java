package com.example.shop;

import java.util.ArrayList;
import java.util.List;

public class Shelf {
    private final String name;
    private final List<String> books = new ArrayList<>();
    private String shown = "?";

    public Shelf(String name) {
        this.name = name;
        this.shown = name;
    }

    public String getShown() {
        return shown;
    }

    public String getName() {
        return name;
    }

    public List<String> getBooks() {
        return books;
    }

    public int add(String book) {
        if (book == null || book.isEmpty()) {
            return books.size();
        }
        books.add(book);
        return books.size();
    }
}
