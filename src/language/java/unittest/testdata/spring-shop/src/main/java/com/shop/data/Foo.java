package com.shop.data;

import jakarta.persistence.Entity;
import jakarta.persistence.GeneratedValue;
import jakarta.persistence.Id;

@Entity
public class Foo {
    @Id
    @GeneratedValue
    private long id;
    private String name;

    public Foo() {}

    public long getId() { return id; }

    public String getName() { return name; }
}
