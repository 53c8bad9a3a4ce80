package com.example.shop;

import org.springframework.stereotype.Service;

@Service
public class Counter {
    public String describe(int times) {
        if (times <= 0) {
            return "none";
        }
        if (times > 3) {
            return "many";
        }
        return "few";
    }
}
