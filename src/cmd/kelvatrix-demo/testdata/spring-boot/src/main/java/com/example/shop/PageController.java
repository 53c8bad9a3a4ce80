package com.example.shop;

import org.springframework.stereotype.Controller;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;

@Controller
public class PageController {
    @GetMapping("/pages/{number}")
    public String page(@PathVariable int number) {
        if (number < 0) {
            throw new IllegalArgumentException("negative page");
        }
        if (number == 0) {
            return "home";
        }
        return "page";
    }
}
