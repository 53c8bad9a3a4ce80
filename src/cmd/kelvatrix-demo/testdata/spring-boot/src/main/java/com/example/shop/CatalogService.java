package com.example.shop;

import java.util.ArrayList;
import java.util.Collection;
import java.util.List;
import org.springframework.stereotype.Service;

@Service
public class CatalogService {
    private final Catalog catalog;

    public CatalogService(Catalog catalog) {
        this.catalog = catalog;
    }

    public int size() {
        Collection<Item> all = catalog.findAll();
        return all.size();
    }

    public String count() {
        List<Item> all = new ArrayList<>();
        all.addAll(catalog.findAll());
        if (all.isEmpty()) {
            return "none";
        }
        if (all.size() > 1) {
            return "many";
        }
        return "one";
    }

    public List<Item> copy() {
        List<Item> out = new ArrayList<>();
        out.addAll(catalog.findAll());
        return out;
    }
}
