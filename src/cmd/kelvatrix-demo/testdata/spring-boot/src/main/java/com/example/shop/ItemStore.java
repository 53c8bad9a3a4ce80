package com.example.shop;

import jakarta.persistence.EntityManager;
import jakarta.persistence.PersistenceContext;
import org.springframework.stereotype.Repository;

@Repository
public class ItemStore {
    @PersistenceContext
    private EntityManager entityManager;

    public String state(Item item) {
        if (item == null) {
            return "none";
        }
        if (entityManager.contains(item)) {
            return "managed";
        }
        return "detached";
    }

    public boolean open() {
        return entityManager.isOpen();
    }
}
