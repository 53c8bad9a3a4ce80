package com.example.shop;

import java.util.ArrayList;
import java.util.List;

public class Shelf {
    private final String name;
    private final List<String> books = new ArrayList<>();

    public Shelf(String name) {
        this.name = name;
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
