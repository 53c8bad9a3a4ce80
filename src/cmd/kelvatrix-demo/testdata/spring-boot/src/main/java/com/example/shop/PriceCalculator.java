package com.example.shop;

import org.springframework.stereotype.Component;

@Component
public class PriceCalculator {
    public int total(int price, int quantity) {
        if (quantity <= 0) {
            return 0;
        }
        int sum = price * quantity;
        if (quantity >= 10) {
            return sum - sum / 10;
        }
        return sum;
    }
}
