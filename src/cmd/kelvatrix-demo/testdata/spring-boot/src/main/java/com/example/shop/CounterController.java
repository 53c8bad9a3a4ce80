package com.example.shop;

import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.RestController;

@RestController
public class CounterController {
    private final Counter counter;

    public CounterController(Counter counter) {
        this.counter = counter;
    }

    @GetMapping("/count/{times}")
    public String count(@PathVariable int times) {
        if (times > 3) {
            return "lots";
        }
        return counter.describe(times);
    }
}
