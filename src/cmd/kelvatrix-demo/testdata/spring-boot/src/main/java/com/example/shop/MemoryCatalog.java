package com.example.shop;

import java.util.Collection;
import java.util.List;
import org.springframework.stereotype.Component;

@Component
public class MemoryCatalog implements Catalog {
    @Override
    public Collection<Item> findAll() {
        return List.of();
    }
}
