package com.example.shop;

import jakarta.persistence.ElementCollection;
import jakarta.persistence.Entity;
import jakarta.persistence.GeneratedValue;
import jakarta.persistence.Id;
import java.time.LocalDate;
import java.util.HashSet;
import java.util.Set;

@Entity
public class Item {
    @Id
    @GeneratedValue
    private Long id;
    private String name;
    private LocalDate created;
    @ElementCollection
    private Set<String> tags = new HashSet<>();

    public Item() {
        created = LocalDate.now();
    }

    public Long getId() {
        return id;
    }

    public String getName() {
        return name;
    }

    public void setName(String name) {
        this.name = name;
    }

    public LocalDate getCreated() {
        return created;
    }

    public Set<String> getTags() {
        return tags;
    }

    public boolean addTag(String tag) {
        if (tag == null || tag.isEmpty()) {
            return false;
        }
        return tags.add(tag);
    }

    public int tagCount() {
        return tags.size();
    }
}
