package com.example.shop;

import java.util.ArrayList;
import java.util.List;
import org.springframework.context.annotation.Profile;
import org.springframework.stereotype.Repository;

@Repository
@Profile("jdbc")
public class LabelStore {
    private final List<String> labels = new ArrayList<>();

    public boolean add(String label) {
        if (label == null || label.isBlank()) {
            return false;
        }
        return labels.add(label);
    }

    public int size() {
        return labels.size();
    }
}
