package com.example.shop;

import java.util.Optional;
import org.springframework.stereotype.Service;

@Service
public class ItemService {
    private final ItemRepository itemRepository;

    public ItemService(ItemRepository itemRepository) {
        this.itemRepository = itemRepository;
    }

    public String stock() {
        long count = itemRepository.count();
        if (count == 0) {
            return "empty";
        }
        if (count > 100) {
            return "full";
        }
        return "some";
    }

    public boolean named(String name) {
        if (name == null || name.isEmpty()) {
            return false;
        }
        return itemRepository.countByName(name) > 0;
    }

    public long counted(String name) {
        return itemRepository.countByName(name);
    }

    public boolean known(long id) {
        if (id <= 0) {
            return false;
        }
        return itemRepository.existsById(id);
    }

    public String found(long id) {
        Optional<Item> item = itemRepository.findById(id);
        if (item.isPresent()) {
            return "found";
        }
        return "missing";
    }
}
