package com.example.shop;

import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestMapping;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
@RequestMapping("/api")
public class GreetingController {
    private final GreetingService greetingService;

    public GreetingController(GreetingService greetingService) {
        this.greetingService = greetingService;
    }

    @GetMapping("/greet/{count}")
    public String greet(@PathVariable int count) {
        return greetingService.greet(count);
    }

    @GetMapping("/welcome")
    public String welcome(@RequestParam int visits) {
        String text = greetingOf(visits);
        if (text == null || text.isEmpty()) {
            return "hello";
        }
        return text;
    }

    @GetMapping("/length")
    public int length(@RequestParam int count) {
        return greetingService.greet(count).length();
    }

    private String greetingOf(int visits) {
        return greetingService.greet(visits);
    }

    @GetMapping("/size")
    public int size(@RequestParam Size size) {
        if (size == Size.LARGE) {
            return 2;
        }
        return 1;
    }

    @GetMapping("/double")
    public int twice(@RequestParam int value) {
        if (value > 1000) {
            return 1000;
        }
        return value * 2;
    }

    @PostMapping("/label")
    public String label(@RequestBody Label label) {
        if (label.getText() == null) {
            return "none";
        }
        return label.getText();
    }
}
