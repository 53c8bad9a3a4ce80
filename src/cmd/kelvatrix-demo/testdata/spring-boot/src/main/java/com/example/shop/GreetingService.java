package com.example.shop;

public interface GreetingService {
    String greet(int count);
}
