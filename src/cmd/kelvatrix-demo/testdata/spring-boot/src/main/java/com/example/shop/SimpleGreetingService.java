package com.example.shop;

import org.springframework.stereotype.Service;

@Service
public class SimpleGreetingService implements GreetingService {
    @Override
    public String greet(int count) {
        if (count <= 0) {
            return "";
        }
        if (count < 3) {
            return "few";
        }
        return "many";
    }
}
