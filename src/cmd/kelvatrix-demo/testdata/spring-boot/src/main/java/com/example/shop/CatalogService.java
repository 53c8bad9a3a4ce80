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

    public List<Item> copy() {
        List<Item> out = new ArrayList<>();
        out.addAll(catalog.findAll());
        return out;
    }
}
