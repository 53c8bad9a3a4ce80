package com.example.shop;

import java.util.Collection;

public interface Catalog {
    Collection<Item> findAll();
}
